/*
 * Presents a pugixml tree as a DOM whose Node handles hold a weak reference to the document, a raw
 * node pointer and the generation they were made in. raw() turns a handle into null once the
 * document is gone or has been loaded or cleared again, so methods ask it before touching the
 * pointer. Created and removed nodes wait in a parking area at the end of the tree until they are
 * attached. Loading chooses an encoding, converts to UTF-8 and parses; saving serialises the
 * visible tree, encodes it by its own declaration and writes it atomically.
 */
#include "platform/xml_dom.h"

#include <QFile>
#include <QRegularExpression>
#include "platform/atomic_file.h"

#include <pugixml.hpp>
#include <sstream>

namespace platform::xml {

namespace detail {

// The pugixml document plus a parking element, kept as the last top-level
// node, that holds nodes created or removed but not (yet) attached. Nothing
// at or after the parking element is serialised or found by a query.
struct DocumentImpl {
    pugi::xml_document doc;
    pugi::xml_node parking;
    // Raised by each reset(). A Node remembers the number it was made under, since its raw pointer
    // alone cannot show that the memory behind it was freed.
    std::uint64_t generation = 1;
    ParseError error;
    // Cleared at the start of each query, so it speaks only of the latest one.
    QString xpathError;

    DocumentImpl() { resetParking(); }

    // Has to follow whatever empties doc, because the old parking handle then points to a freed
    // node.
    void resetParking() {
        parking = doc.append_child(pugi::node_element);
        parking.set_name("strivela.detached");
    }

    // Everything a load or clear invalidates: old handles stop resolving.
    void reset() {
        ++generation;
        doc.reset();
        resetParking();
    }

    // Declarations cannot be children of an element, so detached ones stand after the parking
    // element as its siblings. Both that element and everything behind it count as parked.
    bool isTopLevelParked(pugi::xml_node top) const {
        if (top == parking)
            return true;
        for (pugi::xml_node n = parking.next_sibling(); n; n = n.next_sibling())
            if (n == top)
                return true;
        return false;
    }

    bool isParked(pugi::xml_node n) const {
        if (!n || n == doc)
            return false;
        // Climbs to the ancestor directly below the document; where that one stands decides for
        // the whole subtree.
        pugi::xml_node top = n;
        while (top.parent() && top.parent() != doc)
            top = top.parent();
        if (!top.parent())
            return true; // not in this tree at all
        return isTopLevelParked(top);
    }
};

} // namespace detail

namespace {

using detail::DocumentImpl;

pugi::xml_node toPugi(void *raw) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct *>(raw));
}

std::string utf8(const QString &s) {
    return s.toStdString();
}

QString qstr(const char *s) {
    return QString::fromUtf8(s);
}

QString printNode(pugi::xml_node n) {
    std::ostringstream out;
    // The raw format adds no indentation or line breaks, so the output holds just the markup and
    // text stored in the tree.
    n.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

// Visits every node below root in document order until visit returns false; a subtree for
// which descend returns false is skipped. Iterative: deep documents must not exhaust the stack.
template <class Visit, class Descend>
void walkBelow(pugi::xml_node root, Visit &&visit, Descend &&descend) {
    pugi::xml_node n = root.first_child();
    while (n) {
        const bool into = descend(n);
        if (into && !visit(n))
            return;
        // Goes down only into a node that was accepted; a skipped one is treated as a leaf and the
        // walk goes on with its sibling.
        if (into && n.first_child()) {
            n = n.first_child();
            continue;
        }
        // Climbs until some ancestor has a next sibling. Reaching root means the last subtree is
        // done; without that test the walk would run on into root's own siblings.
        while (n && n != root && !n.next_sibling())
            n = n.parent();
        if (!n || n == root)
            break;
        n = n.next_sibling();
    }
}

// Joins text and CDATA at every depth and leaves out comments and processing instructions: an
// element holding x, then a child holding y, gives xy.
QString descendantText(pugi::xml_node root) {
    QString text;
    walkBelow(
        root,
        [&](pugi::xml_node n) {
            if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
                text += qstr(n.value());
            return true;
        },
        [](pugi::xml_node) { return true; });
    return text;
}

bool namesLatin1(const QString &encoding) {
    const QString e = encoding.trimmed().toLower();
    return e == "iso-8859-1" || e == "iso8859-1" || e == "iso_8859-1" || e == "latin1" || e == "latin-1"
           || e == "l1" || e == "windows-1252" || e == "cp1252";
}

QString encodingFromBytes(const QByteArray &head) {
    // A byte-order mark or a stray byte before the declaration still leaves it the declaration
    // (the parser drops such text): the first markup decides.
    static const QRegularExpression re(QStringLiteral("^[^<]*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    // Decoding as Latin-1 maps each byte to one character, so the search works before the real
    // encoding is known. Only the first 256 bytes are looked at. No match gives an empty name,
    // which leads to UTF-8.
    const auto m = re.match(QString::fromLatin1(head.left(256)));
    return m.hasMatch() ? m.captured(1) : QString();
}

bool beyondLatin1(const char *utf8Text) {
    // In UTF-8, U+0080 to U+00FF start with C2 or C3 and continuation bytes stay below C0, so one
    // comparison per byte is enough. U+00E9 is C3 A9 and passes; U+0103 is C4 83 and is found.
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(utf8Text); *c; ++c)
        if (*c >= 0xC4) // a lead byte of U+0100 or above
            return true;
    return false;
}

// The first node holding a character Latin-1 lacks where no character reference can stand: a
// name, a comment, a processing instruction, a CDATA section. Null when there is none.
pugi::xml_node unwritableInLatin1(pugi::xml_node root, pugi::xml_node skip) {
    pugi::xml_node found;
    walkBelow(
        root,
        [&](pugi::xml_node n) {
            const pugi::xml_node_type t = n.type();
            bool bad = beyondLatin1(n.name());
            if (t == pugi::node_comment || t == pugi::node_pi || t == pugi::node_cdata || t == pugi::node_doctype
                || t == pugi::node_declaration)
                bad = bad || beyondLatin1(n.value());
            // Attribute values of elements are let through because they can carry references;
            // those of a declaration cannot.
            for (pugi::xml_attribute a = n.first_attribute(); a && !bad; a = a.next_attribute())
                bad = beyondLatin1(a.name()) || (t == pugi::node_declaration && beyondLatin1(a.value()));
            if (bad)
                found = n;
            // Returning false ends the walk, so found keeps the first such node.
            return !bad;
        },
        [&](pugi::xml_node n) { return n != skip; });
    return found;
}

// Latin-1 bytes of the text; a character beyond Latin-1 becomes a character reference, which
// reads back as that character in text and attribute values.
QByteArray latin1WithReferences(const QString &text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    // Going through UCS-4 joins surrogate pairs, so U+1F600 becomes the single reference &#128512;
    // and not two halves. The input is finished markup, so the ampersand added here is not escaped
    // again.
    for (const char32_t cp : text.toUcs4()) {
        if (cp <= 0xFF)
            bytes.append(char(cp));
        else
            bytes.append("&#" + QByteArray::number(uint(cp)) + ';');
    }
    return bytes;
}

} // namespace

namespace detail {
// Shared by Node and Document, so both append to the top level and run queries by the same rules.
struct Access {
static Node appendToDocument(const std::shared_ptr<DocumentImpl> &impl, const Node &child) {
    if (child.isNull())
        return {};
    const auto childImpl = child.m_impl.lock();
    const pugi::xml_node c = toPugi(child.m_raw);
    // Placing the node before the parking element makes it the last visible one and keeps the
    // parking area behind it. A node of this document is moved and its handles stay good; a node
    // of another document is copied and the original stays where it was. The returned handle is
    // the one for the placed node.
    const pugi::xml_node placed = childImpl == impl ? impl->doc.insert_move_before(c, impl->parking)
                                                    : impl->doc.insert_copy_before(c, impl->parking);
    return placed ? Node(impl, placed.internal_object()) : Node();
}

static Node selectSingle(const std::shared_ptr<DocumentImpl> &impl, pugi::xml_node context,
                                 const QString &xpath) {
    impl->xpathError.clear();
    // pugixml throws for a malformed expression and for one that does not yield nodes. The caller
    // gets a null node, just as for no match; only xpathError tells the two apart.
    try {
        const pugi::xpath_query query(utf8(xpath).c_str());
        const pugi::xpath_node found = query.evaluate_node(context);
        // An attribute match has no node, only the element that owns it. That owner serves the
        // parked test; the attribute itself is turned away further down.
        pugi::xml_node n = found.node() ? found.node() : found.parent();
        // Parked nodes come after the whole visible tree, so a first match
        // among them means no visible match.
        if (!n || (impl->isParked(n) && !impl->isParked(context)))
            return {};
        if (!found.node())
            return {}; // attribute results are not nodes of this DOM
        return Node(impl, n.internal_object());
    } catch (const std::exception &e) {
        impl->xpathError = qstr(e.what());
        return {};
    }
}

static std::vector<Node> selectNodes(const std::shared_ptr<DocumentImpl> &impl, pugi::xml_node context,
                                            const QString &xpath) {
    std::vector<Node> list;
    impl->xpathError.clear();
    try {
        const pugi::xpath_query query(utf8(xpath).c_str());
        pugi::xpath_node_set set = query.evaluate_node_set(context);
        // A node set can come back unsorted, for instance from a union; sorting puts the results
        // in document order.
        set.sort();
        const bool contextParked = impl->isParked(context);
        for (const pugi::xpath_node &x : set) {
            // A query that starts in the visible tree must not find parked nodes, while one that
            // starts in a detached subtree may. Attribute matches are left out in both cases.
            if (!x.node() || (!contextParked && impl->isParked(x.node())))
                continue;
            list.push_back(Node(impl, x.node().internal_object()));
        }
    } catch (const std::exception &e) {
        impl->xpathError = qstr(e.what());
        list.clear();
    }
    return list;
}

};
} // namespace detail

// ---------------------------------------------------------------- Node

Node::Node(std::shared_ptr<DocumentImpl> impl, void *raw) : m_impl(impl), m_raw(raw) {
    if (impl)
        m_generation = impl->generation;
    // A null pointer drops the document reference as well, so a failed pugixml lookup can be
    // passed straight in and gives a null Node.
    if (!raw)
        m_impl.reset();
}

void *Node::raw() const {
    // The lock has to come first: with the document gone there is no generation left to compare.
    const auto impl = m_impl.lock();
    if (!impl || impl->generation != m_generation)
        return nullptr;
    return m_raw;
}

bool Node::isNull() const {
    return raw() == nullptr;
}

bool Node::operator==(const Node &other) const {
    // Handles that no longer resolve compare equal to each other and to a null Node.
    return raw() == other.raw();
}

bool Node::sameDocument(const Node &other) const {
    // Compares the owners of the weak references without locking them, so it needs no living
    // document.
    return !m_impl.owner_before(other.m_impl) && !other.m_impl.owner_before(m_impl);
}

NodeType Node::type() const {
    if (!raw())
        return NodeType::Null;
    switch (toPugi(m_raw).type()) {
    case pugi::node_document: return NodeType::Document;
    case pugi::node_element: return NodeType::Element;
    case pugi::node_pcdata: return NodeType::Text;
    case pugi::node_cdata: return NodeType::CData;
    case pugi::node_comment: return NodeType::Comment;
    case pugi::node_pi: return NodeType::ProcessingInstruction;
    case pugi::node_declaration: return NodeType::Declaration;
    default: return NodeType::Other;
    }
}

QString Node::name() const {
    return raw() ? qstr(toPugi(m_raw).name()) : QString();
}

QString Node::text() const {
    if (!raw())
        return {};
    const pugi::xml_node n = toPugi(m_raw);
    // Elements and the document have no value of their own, so their text is gathered from below;
    // other kinds return their stored value.
    if (n.type() == pugi::node_element || n.type() == pugi::node_document)
        return descendantText(n);
    return qstr(n.value());
}

bool Node::setText(const QString &text) {
    if (!raw())
        return false;
    pugi::xml_node n = toPugi(m_raw);
    const std::string value = utf8(text);
    // Text, CDATA, comments and processing instructions take the value directly. pugixml refuses
    // it for the document and for a declaration, and the result is then false.
    if (n.type() != pugi::node_element)
        return n.set_value(value.c_str());
    // Keep a lone text node in place so handles to it stay valid.
    pugi::xml_node only = n.first_child();
    if (only && !only.next_sibling() && only.type() == pugi::node_pcdata && !value.empty())
        return only.set_value(value.c_str());
    // The old children are destroyed here, not parked, so handles to them must not be used
    // afterwards. Empty text leaves the element without any child.
    n.remove_children();
    if (value.empty())
        return true;
    return n.append_child(pugi::node_pcdata).set_value(value.c_str());
}

QString Node::attribute(const QString &name) const {
    // A missing attribute and an empty one both give an empty string; hasAttribute() tells them
    // apart.
    return raw() ? qstr(toPugi(m_raw).attribute(utf8(name).c_str()).value()) : QString();
}

bool Node::hasAttribute(const QString &name) const {
    return raw() && toPugi(m_raw).attribute(utf8(name).c_str());
}

bool Node::setAttribute(const QString &name, const QString &value) {
    if (!raw())
        return false;
    pugi::xml_node n = toPugi(m_raw);
    if (n.type() != pugi::node_element && n.type() != pugi::node_declaration)
        return false;
    const std::string key = utf8(name);
    pugi::xml_attribute a = n.attribute(key.c_str());
    // An existing attribute is overwritten and keeps its place in the order; a new one goes to the
    // end.
    if (!a)
        a = n.append_attribute(key.c_str());
    return a.set_value(utf8(value).c_str());
}

QStringList Node::attributeNames() const {
    QStringList names;
    if (raw())
        for (pugi::xml_attribute a : toPugi(m_raw).attributes())
            names << qstr(a.name());
    return names;
}

Node Node::parent() const {
    // Holds the document for the whole method. When raw() is not null the lock has succeeded too,
    // so impl needs no test of its own.
    const auto impl = m_impl.lock();
    if (!raw())
        return {};
    const pugi::xml_node n = toPugi(m_raw);
    // A detached declaration is a direct child of doc, yet callers must see it as having no
    // parent.
    if (impl->isParked(n) && n.parent() == impl->doc)
        return {};
    const pugi::xml_node p = n.parent();
    // Hides the parking element, so a created or removed node reports a null parent until it is
    // attached.
    if (p == impl->parking)
        return {};
    return Node(impl, p.internal_object());
}

Node Node::firstChild() const {
    // Uses children() so that the document never shows its parking element. The whole list is
    // built for one node; a loop is better off calling children() once.
    const auto list = children();
    return list.empty() ? Node() : list.front();
}

Node Node::lastChild() const {
    const auto list = children();
    return list.empty() ? Node() : list.back();
}

Node Node::nextSibling() const {
    const auto impl = m_impl.lock();
    if (!raw())
        return {};
    const pugi::xml_node next = toPugi(m_raw).next_sibling();
    // At the top level the parking element marks the end, so the last visible node has no next
    // sibling.
    if (!next || (next.parent() == impl->doc && impl->isTopLevelParked(next)))
        return {};
    return Node(impl, next.internal_object());
}

Node Node::previousSibling() const {
    const auto impl = m_impl.lock();
    if (!raw())
        return {};
    const pugi::xml_node prev = toPugi(m_raw).previous_sibling();
    return prev ? Node(impl, prev.internal_object()) : Node();
}

std::vector<Node> Node::children() const {
    std::vector<Node> list;
    const auto impl = m_impl.lock();
    if (!raw())
        return list;
    const pugi::xml_node n = toPugi(m_raw);
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        // Stops instead of skipping, because whatever follows the parking element is detached too.
        if (n == impl->doc && c == impl->parking)
            break;
        list.push_back(Node(impl, c.internal_object()));
    }
    return list;
}

Node Node::appendChild(const Node &child) {
    const auto impl = m_impl.lock();
    if (!raw() || child.isNull())
        return {};
    pugi::xml_node self = toPugi(m_raw);
    // A plain append would put the node behind the parking element, where it would count as
    // detached.
    if (self == impl->doc)
        return detail::Access::appendToDocument(impl, child);
    const pugi::xml_node c = toPugi(child.m_raw);
    // Within one document the node is moved and existing handles follow it; from another it is
    // copied, and only the returned handle refers to the copy. A placement pugixml does not allow,
    // such as a node inside its own subtree, gives a null Node.
    pugi::xml_node placed = sameDocument(child) ? self.append_move(c) : self.append_copy(c);
    return placed ? Node(impl, placed.internal_object()) : Node();
}

Node Node::insertAfter(const Node &child, const Node &after) {
    const auto impl = m_impl.lock();
    // The parent test also turns away a detached reference node, since its parent reads as null.
    if (!raw() || child.isNull() || after.isNull() || after.parent() != *this)
        return {};
    pugi::xml_node self = toPugi(m_raw);
    const pugi::xml_node c = toPugi(child.m_raw);
    const pugi::xml_node a = toPugi(after.m_raw);
    pugi::xml_node placed = sameDocument(child) ? self.insert_move_after(c, a) : self.insert_copy_after(c, a);
    return placed ? Node(impl, placed.internal_object()) : Node();
}

bool Node::removeChild(const Node &child) {
    const auto impl = m_impl.lock();
    if (!raw() || child.isNull() || !sameDocument(child))
        return false;
    const pugi::xml_node self = toPugi(m_raw);
    const pugi::xml_node c = toPugi(child.m_raw);
    // A direct child is required, and at the top level one that is not already detached.
    if (c.parent() != self || (self == impl->doc && impl->isTopLevelParked(c)))
        return false;
    // Removing moves the node and destroys nothing, so its handles stay valid and it can be
    // attached again. A declaration goes behind the parking element because pugixml allows it only
    // at the top level.
    if (c.type() == pugi::node_declaration)
        return bool(impl->doc.append_move(c));
    return bool(impl->parking.append_move(c));
}

Node Node::selectSingleNode(const QString &xpath) const {
    const auto impl = m_impl.lock();
    if (!raw())
        return {};
    return detail::Access::selectSingle(impl, toPugi(m_raw), xpath);
}

std::vector<Node> Node::selectNodes(const QString &xpath) const {
    const auto impl = m_impl.lock();
    if (!raw())
        return {};
    return detail::Access::selectNodes(impl, toPugi(m_raw), xpath);
}

QString Node::xml() const {
    if (!raw())
        return {};
    const auto impl = m_impl.lock();
    const pugi::xml_node n = toPugi(m_raw);
    // The document is printed child by child, which leaves out the parking area. Each top-level
    // node ends with a line break, so a declaration and a root element give two lines.
    if (n == impl->doc) {
        QString text;
        for (const Node &c : children())
            text += printNode(toPugi(c.m_raw)) + QStringLiteral("\r\n");
        return text;
    }
    return printNode(n);
}

// ---------------------------------------------------------------- Document

Document::Document() : m_impl(std::make_shared<DocumentImpl>()) {}
Document::~Document() = default;
// Moving hands over the shared DocumentImpl, so existing Nodes keep working with the new Document.
Document::Document(Document &&) noexcept = default;
Document &Document::operator=(Document &&) noexcept = default;

bool Document::loadText(const QString &text) {
    // Handles from the former content must stop resolving before the parser frees their nodes.
    m_impl->reset();
    m_impl->error = ParseError();
    const QByteArray bytes = text.toUtf8();
    // By default pugixml drops the declaration, comments and processing instructions; the added
    // flags keep them for saving. A doctype and text made only of white space between tags are
    // still dropped.
    const unsigned flags = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi;
    // The encoding is given outright because the bytes were just made as UTF-8, whatever the
    // declaration in them says.
    const pugi::xml_parse_result result = m_impl->doc.load_buffer(bytes.constData(), size_t(bytes.size()), flags,
                                                                  pugi::encoding_utf8);
    if (result) {
        // Loading empties the document first, and the parking element goes with it.
        m_impl->resetParking();
        return true;
    }
    // Filled before the final reset(), which renews the tree but leaves the error alone.
    ParseError &e = m_impl->error;
    e.errorCode = int(result.status);
    e.reason = qstr(result.description());
    const qint64 offset = qBound(qint64(0), qint64(result.offset), qint64(bytes.size()));
    // pugixml counts bytes, while the error fields count UTF-16 units. Decoding the part before
    // the error converts between them: after a single U+00E9 the byte offset is 2 and filePos is
    // 1.
    const QString before = QString::fromUtf8(bytes.constData(), int(offset));
    e.filePos = before.size();
    // On the first line lastIndexOf gives -1 and lineStart is 0. With a line break at index 3 and
    // the error at 6, lineStart is 4, line is 2 and linePos is 3.
    const qsizetype lineStart = before.lastIndexOf(QLatin1Char('\n')) + 1;
    e.line = int(before.count(QLatin1Char('\n'))) + 1;
    e.linePos = int(before.size() - lineStart) + 1;
    qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
    if (lineEnd < 0)
        lineEnd = text.size();
    e.srcText = text.mid(lineStart, lineEnd - lineStart);
    if (e.srcText.endsWith(QLatin1Char('\r')))
        e.srcText.chop(1);
    // A failed load leaves nothing behind.
    m_impl->reset();
    return false;
}

bool Document::loadBytes(const QByteArray &bytes) {
    const bool guessedLatin1 = namesLatin1(encodingFromBytes(bytes));
    if (!loadText(guessedLatin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes)))
        return false;
    // The guess reads the raw bytes; the save goes by the declaration as parsed. Where the two
    // differ (a damaged declaration), the parsed one decides, so a saved file reads back equal.
    if (namesLatin1(declaredEncoding()) == guessedLatin1)
        return true;
    // Replaces the first result by one reading with the other encoding. The declaration is not
    // compared again, so there are two parses at most.
    return loadText(guessedLatin1 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes));
}

QString Document::declaredEncoding() const {
    // Stops at the parking element so that a removed or not yet attached declaration has no say in
    // the encoding.
    for (pugi::xml_node c = m_impl->doc.first_child(); c && c != m_impl->parking; c = c.next_sibling())
        if (c.type() == pugi::node_declaration)
            return qstr(c.attribute("encoding").value());
    return QString();
}

bool Document::loadFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened also drops the former content, as a failed parse does. The
        // code -1 cannot clash with pugixml's status values, which start at 0.
        m_impl->reset();
        m_impl->error = ParseError();
        m_impl->error.errorCode = -1;
        m_impl->error.reason = QStringLiteral("The file cannot be opened: ") + file.errorString();
        return false;
    }
    return loadBytes(file.readAll());
}

const ParseError &Document::parseError() const {
    return m_impl->error;
}

void Document::clear() {
    m_impl->reset();
    m_impl->error = ParseError();
}

QString Document::xml() const {
    return documentNode().xml();
}

QByteArray Document::toBytes() const {
    // Empty both for an empty document and for one that cannot be encoded; encoded() tells which.
    return encoded(nullptr).value_or(QByteArray());
}

std::optional<QByteArray> Document::encoded(QString *why) const {
    const QString encoding = declaredEncoding();
    const QString text = xml();
    if (!namesLatin1(encoding))
        return text.toUtf8();
    // Checked before any bytes are made, because a character reference inside a name or comment
    // would not read back as the character. The null skip of the optional reason is fine here:
    // only why is tested, the refusal stands either way.
    if (const pugi::xml_node bad = unwritableInLatin1(m_impl->doc, m_impl->parking)) {
        if (why)
            *why = QStringLiteral("The document names characters ISO-8859-1 cannot hold in ") + printNode(bad).left(80);
        return std::nullopt;
    }
    return latin1WithReferences(text);
}

bool Document::save(const QString &path, QString *error) const {
    const std::optional<QByteArray> bytes = encoded(error);
    // When encoding fails nothing is written and error already holds the reason.
    return bytes && writeFileAtomically(path, *bytes, error);
}

Node Document::createElement(const QString &name) {
    // A pugixml node needs a place in a tree, so it starts under the parking element. Appending it
    // to this document later moves it, and the handle returned here stays good.
    pugi::xml_node n = m_impl->parking.append_child(utf8(name).c_str());
    return Node(m_impl, n.internal_object());
}

Node Document::createTextNode(const QString &text) {
    pugi::xml_node n = m_impl->parking.append_child(pugi::node_pcdata);
    n.set_value(utf8(text).c_str());
    return Node(m_impl, n.internal_object());
}

Node Document::createComment(const QString &text) {
    pugi::xml_node n = m_impl->parking.append_child(pugi::node_comment);
    n.set_value(utf8(text).c_str());
    return Node(m_impl, n.internal_object());
}

Node Document::createProcessingInstruction(const QString &target, const QString &data) {
    // pugixml keeps a declaration as attributes and not as one string, so the data is taken apart:
    // version="1.0" encoding="UTF-8" gives two attributes. Text that does not fit the name and
    // quoted value pattern is ignored.
    if (target.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) {
        // A declaration may only live at the top level: park it after the parking element.
        pugi::xml_node n = m_impl->doc.append_child(pugi::node_declaration);
        static const QRegularExpression pseudo(QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*=\\s*[\"']([^\"']*)[\"']"));
        auto it = pseudo.globalMatch(data);
        while (it.hasNext()) {
            const auto m = it.next();
            n.append_attribute(utf8(m.captured(1)).c_str()).set_value(utf8(m.captured(2)).c_str());
        }
        return Node(m_impl, n.internal_object());
    }
    pugi::xml_node n = m_impl->parking.append_child(pugi::node_pi);
    n.set_name(utf8(target).c_str());
    n.set_value(utf8(data).c_str());
    return Node(m_impl, n.internal_object());
}

Node Document::documentNode() const {
    return Node(m_impl, m_impl->doc.internal_object());
}

Node Document::documentElement() const {
    // The parking element is an element too; without the stop, a document with no root would
    // return it.
    for (pugi::xml_node c = m_impl->doc.first_child(); c && c != m_impl->parking; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            return Node(m_impl, c.internal_object());
    return {};
}

Node Document::appendChild(const Node &child) {
    return detail::Access::appendToDocument(m_impl, child);
}

bool Document::removeChild(const Node &child) {
    return documentNode().removeChild(child);
}

Node Document::selectSingleNode(const QString &xpath) const {
    return detail::Access::selectSingle(m_impl, m_impl->doc, xpath);
}

std::vector<Node> Document::selectNodes(const QString &xpath) const {
    return detail::Access::selectNodes(m_impl, m_impl->doc, xpath);
}

QString Document::lastXPathError() const {
    return m_impl->xpathError;
}

QString xmlSafeText(const QString &text) {
    QString safe = text;
    // Replaces one unit by one underscore, so length and positions stay the same: a, U+0001, b
    // becomes a_b.
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const char16_t c = safe.at(i).unicode();
        // A proper surrogate pair is kept and both halves are stepped over. A lone half falls
        // through to the test below, which refuses it.
        if (QChar::isHighSurrogate(c) && i + 1 < safe.size() && QChar::isLowSurrogate(safe.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        // These are the characters XML 1.0 allows within one UTF-16 unit; other control
        // characters, U+FFFE and U+FFFF are not among them.
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD);
        if (!allowed)
            safe[i] = QLatin1Char('_');
    }
    return safe;
}

} // namespace platform::xml
