#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// A small XML DOM with XPath 1.0 over pugixml, with the calls the program
// uses: load text, bytes or file, save, select, read and write texts, create
// and move nodes. Nodes may be created before they are attached anywhere
// (they wait out of sight until appended), and appending a node that already
// sits in the tree moves it. Loading drops text nodes that hold only white
// space; the declaration, comments and processing instructions are kept.
namespace platform::xml {

namespace detail {
struct DocumentImpl;
struct Access;
}

// The text with every character XML 1.0 does not allow (control characters
// other than tab and line breaks, U+FFFE, U+FFFF, lone surrogates) replaced by "_".
QString xmlSafeText(const QString &text);

enum class NodeType { Null, Document, Element, Text, CData, Comment, ProcessingInstruction, Declaration, Other };

// Why the last load failed: code 0 means it parsed.
struct ParseError {
    int errorCode = 0;   // 0: no error
    QString reason;      // the parser's description
    int line = 0;        // 1-based line of the failure
    int linePos = 0;     // 1-based character position within that line
    QString srcText;     // the text of the failing line
    qint64 filePos = -1; // 0-based character offset in the text
};

class Node {
public:
    Node() = default;

    // False for a missing node, and for a node whose document has since been
    // reloaded, cleared or destroyed.
    bool isNull() const;
    explicit operator bool() const { return !isNull(); }
    bool operator==(const Node &other) const;

    NodeType type() const;
    QString name() const; // element name, processing-instruction target; empty otherwise

    // Element: all descendant text joined; text, comment and PI nodes: their value.
    QString text() const;
    // Element: replaces the whole content with one text node. Others: the value.
    bool setText(const QString &text);

    QString attribute(const QString &name) const; // empty when missing
    bool hasAttribute(const QString &name) const;
    bool setAttribute(const QString &name, const QString &value);
    QStringList attributeNames() const;

    Node parent() const;        // null for top-level nodes and detached nodes
    Node firstChild() const;
    Node lastChild() const;
    Node nextSibling() const;
    Node previousSibling() const;
    std::vector<Node> children() const;

    // Appends `child` as the last child, moving it from wherever it was.
    // A node of another document is copied. Returns the node now in place.
    Node appendChild(const Node &child);
    // Inserts `child` right after `after`, which must be a child of this node.
    Node insertAfter(const Node &child, const Node &after);
    // Detaches `child`; the handle stays usable and can be appended again.
    bool removeChild(const Node &child);

    Node selectSingleNode(const QString &xpath) const; // first match in document order
    std::vector<Node> selectNodes(const QString &xpath) const;

    QString xml() const; // this node's markup, without added indentation

private:
    friend class Document;
    friend struct detail::Access;
    Node(std::shared_ptr<detail::DocumentImpl> impl, void *raw);
    void *raw() const; // pugi node pointer, null when not valid
    bool sameDocument(const Node &other) const;

    std::weak_ptr<detail::DocumentImpl> m_impl;
    std::uint64_t m_generation = 0;
    void *m_raw = nullptr;
};

class Document {
public:
    Document();
    ~Document();
    Document(Document &&) noexcept;
    Document &operator=(Document &&) noexcept;
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // Each load discards the former content first; a failed load leaves the
    // document empty and parseError() tells why.
    bool loadText(const QString &text);
    // Bytes in the encoding the declaration names (ISO-8859-1 or UTF-8).
    bool loadBytes(const QByteArray &bytes);
    bool loadFile(const QString &path);
    const ParseError &parseError() const;
    // The encoding attribute of the declaration as parsed; empty when there is none.
    QString declaredEncoding() const;

    void clear();

    // The document's text: every top-level node followed by CR LF, no indentation.
    QString xml() const;
    // The same text as bytes in the encoding the declaration names
    // (ISO-8859-1 when it names that, else UTF-8). In ISO-8859-1 a character
    // beyond it is written as a character reference; where none can stand (a
    // name, comment, processing instruction) there are no bytes: nothing, and why.
    std::optional<QByteArray> encoded(QString *why = nullptr) const;
    // encoded(), or empty when there is none.
    QByteArray toBytes() const;
    // Writes encoded() to the file atomically; false with a reason on failure.
    bool save(const QString &path, QString *error = nullptr) const;

    Node createElement(const QString &name);
    Node createTextNode(const QString &text);
    Node createComment(const QString &text);
    // Target "xml" makes the XML declaration, its data read as pseudo-attributes.
    Node createProcessingInstruction(const QString &target, const QString &data);

    Node documentNode() const;    // the root of the tree (holds the top-level nodes)
    Node documentElement() const; // the root element; null when there is none
    Node appendChild(const Node &child);
    bool removeChild(const Node &child);

    Node selectSingleNode(const QString &xpath) const;
    std::vector<Node> selectNodes(const QString &xpath) const;
    // Why the last query failed to compile; empty when it compiled.
    QString lastXPathError() const;

private:
    friend struct detail::Access;
    std::shared_ptr<detail::DocumentImpl> m_impl;
};

} // namespace platform::xml
