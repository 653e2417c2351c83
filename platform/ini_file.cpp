/*
 * Reads and edits a text settings file by cutting it into lines that keep their raw bytes next to
 * what was understood of them. Calls that need the file load it afresh, so nothing is carried over
 * between them. Lookups compare the parsed names, while changes are put together from the raw
 * bytes and go through saveBytes, which tests for a read-only file and then replaces it
 * atomically. Names and values are checked before a change loads anything, so a refused one leaves
 * the file as it was.
 */
#include "platform/ini_file.h"

#include "platform/atomic_file.h"
#include "platform/cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <vector>

namespace platform {

namespace {

// One line of the file as it stands, with what it means.
struct IniLine {
    // Other covers blank lines, comments and text without a name and "="; such lines are carried
    // along through raw alone.
    enum class Kind { Other, Section, Key };
    QByteArray raw; // bytes including the line end, written back unchanged unless this line is edited
    Kind kind = Kind::Other;
    QString name;   // section or key name, trimmed
    QString value;  // key value, trimmed
    int block = -1; // index of the section line this line belongs to; -1 before the first section
};

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// CR LF is tested first because such a line also ends in LF, and its CR would then count as
// content. A last line without a line end gives an empty array.
QByteArray lineEnd(const QByteArray &raw)
{
    if (raw.endsWith("\r\n"))
        return "\r\n";
    if (raw.endsWith('\n'))
        return "\n";
    return {};
}

// Classifies a line on a decoded, trimmed copy, so raw keeps its bytes. An early return leaves the
// kind at Other, and block is filled in by parse, which knows the section before it.
IniLine parseLine(const QByteArray &raw, bool first)
{
    IniLine line;
    line.raw = raw;
    QByteArray content = raw.left(raw.size() - lineEnd(raw).size());
    if (first && content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3); // a byte-order mark left by an editor is not part of the first name
    const QString text = fromCp1252(content).trimmed();
    if (text.isEmpty() || text.startsWith(u';'))
        return line;
    if (text.startsWith(u'[')) {
        // In "[Canoe] x" the "]" is at 6, so mid(1, 5) gives "Canoe" and the rest is ignored.
        // Without "]" the length -1 takes everything to the end.
        const qsizetype close = text.indexOf(u']');
        line.kind = IniLine::Kind::Section;
        line.name = text.mid(1, close < 0 ? -1 : close - 1).trimmed();
        return line;
    }
    // The first "=" splits the line: "a=b=c" is key "a" with value "b=c". Position 0 means an
    // empty name and -1 no "=" at all; both stay Other.
    const qsizetype eq = text.indexOf(u'=');
    if (eq <= 0)
        return line;
    const QString name = text.left(eq).trimmed();
    if (name.isEmpty())
        return line;
    line.kind = IniLine::Kind::Key;
    line.name = name;
    QString value = text.mid(eq + 1).trimmed();
    const qsizetype nul = value.indexOf(QChar(0));
    if (nul >= 0)
        value.truncate(nul); // the profile functions hand back C strings
    line.value = value;
    return line;
}

// Cuts behind each LF, so the raw pieces joined in order give back exactly the input. An empty
// file yields no lines, and a final LF adds no empty one.
std::vector<IniLine> parse(const QByteArray &bytes)
{
    std::vector<IniLine> lines;
    int block = -1;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', start);
        const qsizetype end = nl < 0 ? bytes.size() : nl + 1;
        IniLine line = parseLine(bytes.mid(start, end - start), lines.empty());
        // A section line is its own block: the index is taken before the line is stored, so
        // lines[block] is the header that inSection and write look at.
        if (line.kind == IniLine::Kind::Section)
            block = int(lines.size());
        line.block = block;
        lines.push_back(std::move(line));
        start = end;
    }
    return lines;
}

QByteArray join(const std::vector<IniLine> &lines)
{
    QByteArray bytes;
    for (const IniLine &line : lines)
        bytes += line.raw;
    return bytes;
}

// block is an index into the full parse result, so lines must be that vector and not a filtered
// copy. Lines before the first section belong to none.
bool inSection(const std::vector<IniLine> &lines, const IniLine &line, const QString &section)
{
    return line.block >= 0 && sameName(lines[line.block].name, section);
}

// Index of the first line holding the key in that section, or -1.
int findKey(const std::vector<IniLine> &lines, const QString &section, const QString &key)
{
    for (int i = 0; i < int(lines.size()); ++i) {
        const IniLine &line = lines[i];
        if (line.kind == IniLine::Kind::Key && sameName(line.name, key) && inSection(lines, line, section))
            return i;
    }
    return -1;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Whole file; an absent file is empty. False when it exists but cannot be read.
bool loadBytes(const QString &path, QByteArray *bytes, QString *error)
{
    // Cleared first, so an absent file gives an empty array even when the caller's array held
    // something.
    bytes->clear();
    QFileInfo info(path);
    if (!info.exists())
        return true;
    if (!info.isFile()) { // a folder, or a device or pipe that could block or never end
        setError(error, QStringLiteral("%1 is not a plain file").arg(path));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    *bytes = file.readAll();
    return true;
}

// A file without any write permission bit counts as read-only, also for a user the system would let
// write it (root): the same as the read-only attribute elsewhere. (WriteUser is left out: it reflects
// what the current user may do, not the file's bits.)
bool isReadOnly(const QString &path)
{
    QFileInfo info(path);
    if (!info.exists())
        return false;
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !info.isWritable() || !(info.permissions() & writeBits);
}

// An absent file passes the read-only test, so this also creates new files.
bool saveBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    if (isReadOnly(path)) {
        setError(error, QStringLiteral("Cannot write %1: the file is read-only").arg(path));
        return false;
    }
    QString why;
    if (!writeFileAtomically(path, bytes, &why)) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, why));
        return false;
    }
    return true;
}

// The value goes in as given, but parseLine trims it on the way back, so blanks around it do not
// survive a round trip.
QByteArray keyLine(const QString &key, const QString &value, const QByteArray &end)
{
    return toCp1252(key + u'=' + value) + end;
}

// Stops at the first problem, section before key, so error holds one reason.
bool checkNames(const QString &path, const QString &section, const QString &key, QString *error)
{
    if (path.isEmpty()) {
        setError(error, QStringLiteral("The settings file path is empty"));
        return false;
    }
    for (const QString *name : {&section, &key}) {
        const QString problem = IniFile::nameProblem(*name);
        if (!problem.isEmpty()) {
            setError(error, problem);
            return false;
        }
    }
    return true;
}

} // namespace

// Emptiness and ";" are judged on the trimmed name, which is the form that gets written, but the
// forbidden characters on the whole name: one ending in a line break is refused although trimming
// would drop it. A leading ";" would turn the written key line into a comment, and "=" would move
// the split between name and value.
QString IniFile::nameProblem(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("A settings name may not be empty");
    if (trimmed.startsWith(u';'))
        return QStringLiteral("A settings name may not start with \";\": %1").arg(name);
    for (const QChar c : name) {
        if (c == u'[' || c == u']' || c == u'=' || c == u'\r' || c == u'\n' || c == QChar(0))
            return QStringLiteral("A settings name may not hold \"[\", \"]\", \"=\" or a line break: %1")
                .arg(name);
    }
    return {};
}

// A line break would leave the rest of the value as a line of its own, and parseLine cuts at NUL,
// so neither would read back as written. An empty value passes.
QString IniFile::valueProblem(const QString &value)
{
    for (const QChar c : value) {
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            return QStringLiteral("A settings value may not hold a line break or NUL character");
    }
    return {};
}

// An absent, unreadable or unnamed file gives nullopt just like a missing key; the reason is not
// passed on.
std::optional<QString> IniFile::read(const QString &path, const QString &section, const QString &key,
                                     int maxChars)
{
    QByteArray bytes;
    if (path.isEmpty() || !loadBytes(path, &bytes, nullptr))
        return std::nullopt;
    const std::vector<IniLine> lines = parse(bytes);
    const int i = findKey(lines, section.trimmed(), key.trimmed());
    if (i < 0)
        return std::nullopt;
    // A negative maxChars means no cap; 0 gives an empty text, not nullopt.
    return maxChars >= 0 ? lines[i].value.left(maxChars) : lines[i].value;
}

bool IniFile::write(const QString &path, const QString &section, const QString &key, const QString &value,
                    QString *error)
{
    if (!checkNames(path, section, key, error))
        return false;
    const QString problem = valueProblem(value);
    if (!problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    QByteArray bytes;
    // Failing to read must end the call: going on with empty bytes would replace the whole file by
    // the one new key.
    if (!loadBytes(path, &bytes, error))
        return false;

    // Names from parseLine are trimmed, so an untrimmed " Canoe" would match nothing and add a
    // second section.
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    std::vector<IniLine> lines = parse(bytes);
    const int existing = findKey(lines, sectionName, keyName);
    if (existing >= 0) {
        IniLine &line = lines[existing];
        // The file's spelling of the name and the line's own end are kept; blanks around the old
        // "=" are not.
        line.raw = keyLine(line.name, value, lineEnd(line.raw));
        return saveBytes(path, join(lines), error);
    }

    // New key: after the last key of the section's first block, or after its header.
    int after = -1;
    for (int i = 0; i < int(lines.size()); ++i) {
        const IniLine &line = lines[i];
        if (line.kind == IniLine::Kind::Section && sameName(line.name, sectionName)) {
            if (after >= 0)
                break; // a later block of the same section: stay in the first one
            after = i;
        } else if (after >= 0 && line.block == lines[after].block && line.kind == IniLine::Kind::Key) {
            after = i;
        } else if (after >= 0 && line.kind == IniLine::Kind::Section) {
            break;
        }
    }
    QByteArray insert;
    if (after < 0)
        insert = toCp1252(u'[' + sectionName + u']') + "\r\n";
    insert += keyLine(keyName, value, "\r\n");

    QByteArray result;
    if (after < 0) {
        result = bytes;
        if (!result.isEmpty() && !result.endsWith('\n'))
            result += "\r\n";
        result += insert;
    } else {
        for (int i = 0; i < int(lines.size()); ++i) {
            result += lines[i].raw;
            if (i == after) {
                // An unfinished last line is closed first, otherwise "x=1" and a new "y=2" would
                // merge into "x=1y=2".
                if (lineEnd(lines[i].raw).isEmpty())
                    result += "\r\n";
                result += insert;
            }
        }
    }
    return saveBytes(path, result, error);
}

bool IniFile::removeKey(const QString &path, const QString &section, const QString &key, QString *error)
{
    if (!checkNames(path, section, key, error))
        return false;
    QByteArray bytes;
    if (!loadBytes(path, &bytes, error))
        return false;
    // The block numbers copied into kept still refer to positions in lines, so the section test
    // uses lines; join needs only raw.
    const std::vector<IniLine> lines = parse(bytes);
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    std::vector<IniLine> kept;
    kept.reserve(lines.size());
    for (const IniLine &line : lines) {
        if (line.kind == IniLine::Kind::Key && sameName(line.name, keyName) && inSection(lines, line, sectionName))
            continue;
        kept.push_back(line);
    }
    // Equal counts mean that no line matched: the file is not rewritten, and even a read-only one
    // gives success.
    if (kept.size() == lines.size())
        return true;
    return saveBytes(path, join(kept), error);
}

// Blocks with the same section name are merged into one list. An unreadable file looks the same as
// a section without keys.
QStringList IniFile::keys(const QString &path, const QString &section)
{
    QByteArray bytes;
    if (path.isEmpty() || !loadBytes(path, &bytes, nullptr))
        return {};
    const std::vector<IniLine> lines = parse(bytes);
    QStringList names;
    for (const IniLine &line : lines) {
        if (line.kind == IniLine::Kind::Key && inSection(lines, line, section.trimmed())
            && !names.contains(line.name, Qt::CaseInsensitive))
            names << line.name;
    }
    return names;
}

QStringList IniFile::sections(const QString &path)
{
    QByteArray bytes;
    if (path.isEmpty() || !loadBytes(path, &bytes, nullptr))
        return {};
    QStringList names;
    for (const IniLine &line : parse(bytes)) {
        if (line.kind == IniLine::Kind::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names << line.name;
    }
    return names;
}

} // namespace platform
