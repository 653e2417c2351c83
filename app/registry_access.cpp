/*
 * Emulates a registry with one JSON file and registers file types with the desktop. A cRegistry
 * call that touches the store builds a Store, which parses the whole file into a map; changes are
 * made in that map and reach the disk only through save(), so an error thrown earlier leaves the
 * file as it was. The cRegistry fields act as a cursor (root, key path, value name, type,
 * default), and several calls move it and leave it moved for the next one. CreateEXEAssociation
 * first writes the class keys through setValue, then hands over to file_association::associate,
 * which writes desktop files and does not touch the store.
 */
#include "app/registry_access.h"

#include "common/error_trap.h"

#include "common/globals.h"
#include "common/kxv_error.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamWriter>
#include <map>

namespace registry {
namespace {

// Path set by setStorePath; while it is empty, storePath() falls back to the data folder. It is
// read anew at each load and save.
QString g_storePath;

// System codes the store answers with.
constexpr int32_t kFileNotFound = 2;

// One typed value, held as raw bytes. Conversion to and from QVariant happens only in cRegistry,
// so writeRaw can store types that setValue refuses.
struct StoredValue {
    QString name;
    int32_t type = 0;
    // For text written by setValue this is Windows-1252 with one closing NUL; for a REG_DWORD it
    // is four bytes, lowest first.
    QByteArray data;
};

// One key without its root: the root is held only in the id under which the key sits in
// Store::keys, and save() takes it from there.
struct StoredKey {
    QString path; // as first created
    std::map<QString, StoredValue> values; // by lower-case name
};

// Builds the map id that makes lookups ignore case and trailing backslashes. For HKEY_CURRENT_USER
// and "Software\Abc\" it gives "-2147483647|software\abc"; the root is negative because the
// constants are signed 32-bit numbers.
QString keyId(int32_t root, const QString &path)
{
    QString p = path;
    while (p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    return QString::number(root) + QLatin1Char('|') + p.toLower();
}

// The whole store, read and written per operation (it is small, and never shared between runs).
class Store {
public:
    // Loads at once, so a damaged file brings up its message here, even when the caller only wants
    // to read.
    Store() { load(); }

    // Flat map of all keys by keyId; the tree exists only in the backslashes of the ids. Erasing
    // an entry therefore does not remove the keys below it.
    std::map<QString, StoredKey> keys;
    // Set when save() returns false.
    QString error;

    // The pointer points into the map, so it is valid only as long as this Store lives and the key
    // is not erased.
    StoredKey *find(int32_t root, const QString &path)
    {
        auto it = keys.find(keyId(root, path));
        return it == keys.end() ? nullptr : &it->second;
    }
    // Creates the key and every key above it.
    StoredKey &create(int32_t root, const QString &path)
    {
        const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        QString sofar;
        StoredKey *key = nullptr;
        // For "A\B\C" this makes or finds "A", then "A\B", then "A\B\C", and the last one is
        // returned. Existing keys keep their values.
        for (const QString &part : parts) {
            sofar = sofar.isEmpty() ? part : sofar + QLatin1Char('\\') + part;
            StoredKey &k = keys[keyId(root, sofar)];
            // Only a new key has an empty path, so the first spelling stays: creating "SOFTWARE"
            // after "Software" still lists "Software".
            if (k.path.isEmpty())
                k.path = sofar;
            key = &k;
        }
        // An empty path has no parts and stands for the root itself, stored under an id such as
        // "-2147483648|".
        return key ? *key : keys[keyId(root, QString())];
    }
    // Lists direct children only, in their original spelling and in the order of their lower-case
    // ids.
    QStringList subkeys(int32_t root, const QString &path) const
    {
        QString prefix = keyId(root, path);
        if (!path.isEmpty())
            prefix += QLatin1Char('\\');
        QStringList names;
        for (const auto &[id, key] : keys) {
            // With the prefix "1|a\", the id "1|a\b" counts, while "1|a\b\c" is dropped for its
            // further backslash. The size test drops the root's own entry when the path is empty.
            if (id.startsWith(prefix) && id.size() > prefix.size() && !id.mid(prefix.size()).contains(QLatin1Char('\\')))
                names << key.path.section(QLatin1Char('\\'), -1);
        }
        return names;
    }

    bool save()
    {
        if (damaged) { // its keys are unknown: writing would lose them
            error = QStringLiteral("The key store could not be read");
            return false;
        }
        QJsonArray array;
        for (const auto &[id, key] : keys) {
            QJsonArray values;
            for (const auto &[lower, v] : key.values)
                values.append(QJsonObject{{"name", v.name}, {"type", v.type},
                                          {"data", QString::fromLatin1(v.data.toBase64())}});
            // The root is cut out of the id, the part before the bar, since StoredKey does not
            // hold it.
            array.append(QJsonObject{{"root", id.section(QLatin1Char('|'), 0, 0).toLongLong()},
                                     {"path", key.path}, {"values", values}});
        }
        // QSaveFile writes to a temporary file and replaces the store only in commit(), so a
        // failure halfway leaves the old store in place.
        QSaveFile file(storePath());
        if (!file.open(QIODevice::WriteOnly)) {
            error = file.errorString();
            return false;
        }
        file.write(QJsonDocument(QJsonObject{{"keys", array}}).toJson());
        if (!file.commit()) {
            error = file.errorString();
            return false;
        }
        return true;
    }

private:
    // A file that cannot be opened, as on the first run, counts as an empty store without a
    // message. One that opens but is not a JSON object with a "keys" array is set aside.
    void load()
    {
        QFile file(storePath());
        if (!file.open(QIODevice::ReadOnly))
            return;
        QJsonParseError parsed{};
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parsed);
        file.close();
        if (parsed.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().value("keys").isArray()) {
            setAside();
            return;
        }
        const QJsonArray array = doc.object().value("keys").toArray();
        for (const auto &entry : array) {
            const QJsonObject o = entry.toObject();
            const int32_t root = int32_t(o.value("root").toInteger());
            // Going through create() also restores parent keys that the file does not list. Keys
            // that differ only in case merge into one, and of two values with the same lower-case
            // name the later one wins.
            StoredKey &key = create(root, o.value("path").toString());
            for (const auto &v : o.value("values").toArray()) {
                const QJsonObject vo = v.toObject();
                StoredValue value{vo.value("name").toString(), int32_t(vo.value("type").toInt()),
                                  QByteArray::fromBase64(vo.value("data").toString().toLatin1())};
                key.values[value.name.toLower()] = value;
            }
        }
    }

    // A store that cannot be read is kept as it is under a ".bad" name and reported; the next write
    // starts a new store. Where it cannot be moved, nothing is written over it.
    void setAside()
    {
        const QString path = storePath();
        QString bad = path + QStringLiteral(".bad");
        // Finds a free name, trying ".bad", then ".bad1", ".bad2" and so on, so an earlier damaged
        // store is not replaced.
        for (int n = 1; QFileInfo::exists(bad); ++n)
            bad = path + QStringLiteral(".bad") + QString::number(n);
        damaged = !QFile::rename(path, bad);
        platform::dialogs().messageBox(
            damaged ? QStringLiteral("The registry store is damaged and is left unchanged:\r\n") + path
                    : QStringLiteral("The registry store was damaged and has been set aside as:\r\n") + bad,
            platform::vbExclamation);
    }

    // True only when the unreadable file could not be renamed. It makes save() refuse, while reads
    // in this Store see no keys.
    bool damaged = false;
};

} // namespace

void setStorePath(const QString &path) { g_storePath = path; }

QString storePath()
{
    if (!g_storePath.isEmpty())
        return g_storePath;
    return QDir(globals::g_Data_Folder).filePath(QStringLiteral("Strivela_registry.store"));
}

// Stores the bytes and the type unchanged, creating the key path if needed, and replaces a value
// whose name differs only in case. Returns false when the store cannot be saved.
bool writeRaw(int32_t root, const QString &section, const QString &name, int32_t type, const QByteArray &data)
{
    Store store;
    store.create(root, section).values[name.toLower()] = {name, type, data};
    return store.save();
}

} // namespace registry

using namespace registry;

namespace {

// Lowest byte first whatever the machine's own byte order: 0x12345678 becomes 78 56 34 12.
QByteArray dwordBytes(uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// Data shorter than four bytes is read as if padded with zeros at the high end, and bytes after
// the fourth are ignored. Empty data gives 0.
uint32_t fromLittleEndian(const QByteArray &b)
{
    uint32_t v = 0;
    for (int i = 0; i < 4 && i < b.size(); ++i)
        v |= uint32_t(uint8_t(b[i])) << (8 * i);
    return v;
}

// Reverses the four bytes: 0x11223344 becomes 0x44332211.
uint32_t SwapEndian(uint32_t v)
{
    return ((v & 0xFF) << 24) | ((v & 0xFF00) << 8) | ((v >> 8) & 0xFF00) | (v >> 24);
}

// Replaces each %NAME% whose variable is set and leaves the others as written, percent signs
// included. Matching runs over the original text, so percent signs inside an inserted value are
// not expanded again.
QString ExpandEnvStr(const QString &text)
{
    static const QRegularExpression var(QStringLiteral("%([^%]+)%"));
    QString out;
    qsizetype last = 0;
    auto it = var.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QByteArray name = m.captured(1).toLocal8Bit();
        out += qEnvironmentVariableIsSet(name.constData()) ? qEnvironmentVariable(name.constData()) : m.captured(0);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

// Wants two percent signs with at least one character between them: "%A%" passes, "100%" and "%%"
// do not. "5% to 10%" passes too, which does no harm on reading as long as no variable has the
// name between the signs.
bool holdsExpandableText(const QString &text)
{
    const qsizetype first = text.indexOf(QLatin1Char('%'));
    return first >= 0 && text.indexOf(QLatin1Char('%'), first + 2) >= 0;
}

// Decides what setValue takes as a DWORD. Unsigned int, 64-bit and bool variants are not in the
// list, so a caller must convert them to int first.
bool isIntegerValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

QString rootText(int32_t root) { return QString::number(root); }

// Every error of the class names the program and the class as its source.
KxvError registryError(int number, const QString &description)
{
    return KxvError(number, description, QCoreApplication::applicationName() + QStringLiteral(".cRegistry"));
}

} // namespace

// Names under three characters clear the machine, which means this computer; "PC1" becomes
// "\\PC1". Once a machine is set, Value() gives the default and setValue() throws; the other store
// operations do not look at it.
void cRegistry::setMachine(const QString &sMachine)
{
    if (sMachine.size() < 3)
        m_Machine.clear();
    else
        m_Machine = sMachine.startsWith(QStringLiteral("\\\\")) ? sMachine : QStringLiteral("\\\\") + sMachine;
}

bool cRegistry::KeyExists() const
{
    Store store;
    return store.find(m_ClassKey, m_SectionKey) != nullptr;
}

// Succeeds for a key that already exists and leaves its values alone. Failure comes as an
// exception, so the result is never false.
bool cRegistry::CreateKey()
{
    Store store;
    store.create(m_ClassKey, m_SectionKey);
    if (!store.save())
        throw registryError(kErrFailed, QStringLiteral("Failed to create registry Key: '") + m_SectionKey);
    return true;
}

bool cRegistry::DeleteKey()
{
    Store store;
    const QString text = QStringLiteral("Failed to delete registry Key: '") + rootText(m_ClassKey) +
                         QStringLiteral("',Section: '") + m_SectionKey;
    // A key with subkeys is refused, because erasing its entry would leave the children in the
    // flat map without a parent. A missing key is an error as well.
    if (!store.find(m_ClassKey, m_SectionKey) || !store.subkeys(m_ClassKey, m_SectionKey).isEmpty())
        throw registryError(kErrFailed, text);
    store.keys.erase(keyId(m_ClassKey, m_SectionKey));
    if (!store.save())
        throw registryError(kErrFailed, text);
    return true;
}

bool cRegistry::DeleteValue()
{
    Store store;
    StoredKey *key = store.find(m_ClassKey, m_SectionKey);
    if (!key)
        throw registryError(kErrFailed, QStringLiteral("Failed to open key '") + rootText(m_ClassKey) +
                                       QStringLiteral("',Section: '") + m_SectionKey +
                                       QStringLiteral("' for delete access"));
    const QString text = QStringLiteral("Failed to delete registry Key: '") + rootText(m_ClassKey) +
                         QStringLiteral("',Section: '") + m_SectionKey + QStringLiteral("',Key: '") + m_ValueKey;
    // The erase runs first, so a missing value throws without writing the file. The key itself
    // stays, even when its last value is gone.
    if (key->values.erase(m_ValueKey.toLower()) == 0 || !store.save())
        throw registryError(kErrFailed, text);
    return true;
}

// Falls back to m_Default for a missing key or value, but only the missing key brings up a
// message.
QVariant cRegistry::Value()
{
    if (!m_Machine.isEmpty())
        return m_Default; // another computer's registry is never reached
    Store store;
    const StoredKey *key = store.find(m_ClassKey, m_SectionKey);
    if (!key) {
        platform::dialogs().messageBox(QStringLiteral("Error reading registry, ") + System_Error_Text(kFileNotFound));
        return m_Default;
    }
    const auto it = key->values.find(m_ValueKey.toLower());
    if (it == key->values.end())
        return m_Default;
    const StoredValue &v = it->second;
    // The type found replaces the type the caller had set, so a later setValue on the same object
    // writes by the stored type. Where the default is returned, the caller's type stays.
    m_ValueType = v.type;
    switch (v.type) {
    case REG_SZ:
    case REG_MULTI_SZ:
    case REG_EXPAND_SZ: {
        // Takes off just one closing NUL; the NULs between the strings of a REG_MULTI_SZ stay in
        // the text.
        QString text = platform::fromCp1252(v.data.endsWith('\0') ? v.data.chopped(1) : v.data);
        return v.type == REG_EXPAND_SZ ? ExpandEnvStr(text) : text;
    }
    case REG_DWORD:
        // Comes back signed: the bytes FF FF FF FF give -1.
        return int32_t(fromLittleEndian(v.data));
    case REG_DWORD_BIG_ENDIAN:
        // The bytes 00 00 00 01 are first read as 0x01000000, and the swap makes that 1.
        return int32_t(SwapEndian(fromLittleEndian(v.data)));
    default:
        return v.data;
    }
}

QString cRegistry::failedToSetText(const QVariant &value) const
{
    return QStringLiteral("Failed to set registry value Key: '") + rootText(m_ClassKey) + QStringLiteral("',Section: '") +
           m_SectionKey + QStringLiteral("',Key: '") + m_ValueKey + QStringLiteral("' to value: '") +
           value.toString() + QStringLiteral("'");
}

// Converts by m_ValueType and creates missing keys on the way. REG_NONE, REG_MULTI_SZ and unknown
// types are refused. The new key and value exist only in the local Store until save(), so a
// refused value leaves no trace in the file.
void cRegistry::setValue(const QVariant &vValue)
{
    if (!m_Machine.isEmpty())
        throw registryError(kErrFailed, failedToSetText(vValue) + QStringLiteral(" (another computer's registry is not reached)"));
    Store store;
    StoredKey &key = store.create(m_ClassKey, m_SectionKey);
    StoredValue value{m_ValueKey, m_ValueType, {}};
    switch (m_ValueType) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        const QString text = vValue.toString();
        // The text decides between the two types, not the caller: REG_EXPAND_SZ without a %NAME%
        // pair is stored as REG_SZ, and REG_SZ with one as REG_EXPAND_SZ, which Value() then
        // expands.
        value.type = holdsExpandableText(text) ? REG_EXPAND_SZ : REG_SZ;
        value.data = platform::toCp1252(text) + '\0';
        break;
    }
    case REG_BINARY:
        if (vValue.typeId() != QMetaType::QByteArray)
            throw registryError(kErrFailed, QString());
        value.data = vValue.toByteArray();
        break;
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN:
        if (!isIntegerValue(vValue)) // a number with decimals or a text is refused, not dropped
            throw registryError(kErrWrite, failedToSetText(vValue));
        // The big-endian type is also stored as a plain REG_DWORD, which matches the byte order
        // dwordBytes writes.
        value.type = REG_DWORD;
        value.data = dwordBytes(uint32_t(vValue.toInt()));
        break;
    default:
        throw registryError(kErrWrite, failedToSetText(vValue));
    }
    key.values[m_ValueKey.toLower()] = value;
    if (!store.save())
        throw registryError(kErrWrite, failedToSetText(vValue));
}

// Names come in the order of their lower-case form, not in the order of writing. A missing key
// gives an empty list and a count of 0, and the result is still true.
bool cRegistry::EnumerateValues(QStringList &sKeyNames, int32_t &iKeyCount) const
{
    sKeyNames.clear();
    iKeyCount = 0;
    Store store;
    if (const StoredKey *key = store.find(m_ClassKey, m_SectionKey)) {
        for (const auto &[lower, v] : key->values)
            sKeyNames << v.name;
    }
    iKeyCount = int32_t(sKeyNames.size());
    return true;
}

bool cRegistry::EnumerateSections(QStringList &sSect, int32_t &iSectCount) const
{
    sSect.clear();
    iSectCount = 0;
    Store store;
    // An empty section means the root, which is let through without an entry of its own because
    // create() does not make one for the root when it makes keys below it.
    if (store.find(m_ClassKey, m_SectionKey) || m_SectionKey.isEmpty())
        sSect = store.subkeys(m_ClassKey, m_SectionKey);
    iSectCount = int32_t(sSect.size());
    return true;
}

void cRegistry::SetClassValue(const QString &text)
{
    // Per user only: the classes root of this store, never the machine-wide copy.
    m_ClassKey = HKEY_CLASSES_ROOT;
    setValue(text);
}

// Writes the extension key, the class key, the verbs and the icon in turn. Each write saves the
// store, so an exception partway leaves the earlier keys in place; so does a failed desktop
// association at the end.
bool cRegistry::CreateEXEAssociation(const QString &sExePath, const QString &sClassName,
                                     const QString &sClassDescription, const QString &sAssociation,
                                     const QString &sOpenMenuText, bool bSupportPrint, const QString &sPrintMenuText,
                                     bool bSupportNew, const QString &sNewMenuText, bool bSupportInstall,
                                     const QString &sInstallMenuText, int32_t lDefaultIconIndex)
{
    QString path = sExePath.trimmed();
    if (!path.startsWith(QLatin1Char('"')))
        path.prepend(QLatin1Char('"'));
    // The size test covers a blank path: it is a lone quote by now, which counts as both start and
    // end, and it still needs its closing one.
    if (!path.endsWith(QLatin1Char('"')) || path.size() == 1)
        path.append(QLatin1Char('"'));
    const QString quotedArg = QStringLiteral("\"%1\"");
    m_ValueType = REG_SZ;
    // The empty name is a key's default value, where the class name, menu texts and commands go.
    m_ValueKey.clear();
    auto write = [this](const QString &section, const QString &text) {
        m_SectionKey = section;
        SetClassValue(text);
    };
    // Writes a menu text and a command for one verb. With the flag "/p" the command becomes
    // "/opt/app" /p "%1"; arg("%1") puts the placeholder itself between the quotes, so it is
    // stored literally.
    auto verb = [&](const QString &name, const QString &menu, const QString &fallback, const QString &flag) {
        write(sClassName + QStringLiteral("\\shell\\") + name, menu.isEmpty() ? fallback : menu);
        write(sClassName + QStringLiteral("\\shell\\") + name + QStringLiteral("\\command"),
              path + QLatin1Char(' ') + (flag.isEmpty() ? QString() : flag + QLatin1Char(' ')) + quotedArg.arg("%1"));
    };
    write(QLatin1Char('.') + sAssociation, sClassName);
    write(sClassName, sClassDescription);
    verb(QStringLiteral("open"), sOpenMenuText, QStringLiteral("&Open"), {});
    if (bSupportPrint)
        verb(QStringLiteral("print"), sPrintMenuText, QStringLiteral("&Print"), QStringLiteral("/p"));
    if (bSupportInstall)
        verb(QStringLiteral("add"), sInstallMenuText, QStringLiteral("&Install ") + sAssociation, QStringLiteral("/a"));
    if (bSupportNew)
        verb(QStringLiteral("new"), sNewMenuText, QStringLiteral("&New"), QStringLiteral("/n"));
    if (lDefaultIconIndex >= 0)
        write(sClassName + QStringLiteral("\\DefaultIcon"), path + QLatin1Char(',') + QString::number(lDefaultIconIndex));

    QString program = sExePath.trimmed();
    // The desktop side needs the bare path: associate() does its own quoting, and quotes left in
    // would be escaped as part of the file name.
    program.remove(QLatin1Char('"'));
    const file_association::Result result =
        file_association::associate({sAssociation, sClassName, sClassDescription, program, {}});
    if (!result.ok)
        platform::dialogs().messageBox(QStringLiteral("The file type could not be registered: ") + result.error,
                                       platform::vbOKOnly | platform::vbExclamation);
    return result.ok;
}

// Takes a flat list of name, menu text and command triples; an empty list passes and adds nothing.
// It uses m_ClassKey for the class check and m_ValueKey for the writes as they stand;
// CreateEXEAssociation leaves the classes root and the empty name there.
void cRegistry::CreateAdditionalEXEAssociations(const QString &sClassName, const QVariant &vItems)
{
    if (vItems.typeId() != QMetaType::QStringList || vItems.toStringList().size() % 3 != 0)
        throw registryError(kErrParameterList, QStringLiteral(
            "Invalid parameter list passed to CreateAdditionalEXEAssociations - expected Name/Text/Command"));
    const QStringList items = vItems.toStringList();
    m_SectionKey = sClassName;
    if (!KeyExists())
        throw registryError(kErrClassMissing,
                       QStringLiteral("Error - attempt to create additional associations before class defined."));
    for (qsizetype i = 0; i + 2 < items.size(); i += 3) {
        // Caught per triple, so one failing verb does not stop the rest. If the menu text fails,
        // its command is not written either.
        try {
            m_ValueType = REG_SZ;
            m_SectionKey = sClassName + QStringLiteral("\\shell\\") + items[i];
            SetClassValue(items[i + 1]);
            m_SectionKey += QStringLiteral("\\command");
            SetClassValue(items[i + 2]);
        } catch (const KxvError &e) {
            Drop_Error(e, "that verb is skipped; the next one is tried");
        }
    }
}

// Points the object at the given place and reads it. The fields keep these settings afterwards,
// except that m_ValueType takes the stored type when a value is found.
QVariant cRegistry::ValueEx(int32_t classKey, const QString &sectionKey, const QString &valueKey, int32_t valueType,
                            const QVariant &def)
{
    m_ClassKey = classKey;
    m_SectionKey = sectionKey;
    m_ValueKey = valueKey;
    m_ValueType = valueType;
    m_Default = def;
    return Value();
}

void cRegistry::setValueEx(int32_t classKey, const QString &sectionKey, const QString &valueKey, int32_t valueType,
                           const QVariant &def, const QVariant &NewValue)
{
    m_ClassKey = classKey;
    m_SectionKey = sectionKey;
    m_ValueKey = valueKey;
    m_ValueType = valueType;
    m_Default = def;
    // An empty text for a REG_SZ is replaced by the default, so an empty string is stored only
    // when the default is empty too. Other types are passed on unchanged.
    setValue(valueType == REG_SZ && NewValue.toString().isEmpty() ? def : NewValue);
}

QString Module_formatmessage::System_Error_Text(int32_t code)
{
    static const std::map<int32_t, const char *> texts = {
        {0, "The operation completed successfully."},
        {1, "Incorrect function."},
        {2, "The system cannot find the file specified."},
        {3, "The system cannot find the path specified."},
        {5, "Access is denied."},
        {6, "The handle is invalid."},
        {8, "Not enough storage is available to process this command."},
        {13, "The data is invalid."},
        {87, "The parameter is incorrect."},
        {234, "More data is available."},
        {259, "No more data is available."},
        {1010, "The configuration registry key is invalid."},
        {1018, "Illegal operation attempted on a registry key that has been marked for deletion."},
        {1020, "An attempt was made to create a symbolic link in a registry key that already has subkeys or values."},
    };
    const auto it = texts.find(code);
    QString text = it != texts.end() ? QString::fromLatin1(it->second) + QStringLiteral("\r\n")
                                     : QStringLiteral("(No such error)\r\n\r\n");
    // The cast shows negative codes as 32-bit patterns: -1 gives "Dec: -1" and "Hex: FFFFFFFF".
    return text + QStringLiteral("Dec: ") + QString::number(code) + QLatin1Char('\t') + QStringLiteral("Hex: ") +
           QString::number(uint32_t(code), 16).toUpper();
}

namespace file_association {
namespace {

// Uses the variable only when it holds an absolute path; an unset, empty or relative one gives the
// fallback below the home folder.
QString homeFolder(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? value : QDir::homePath() + fallback;
}

// Makes a text fit for file names and MIME types: "My Type.1" becomes "my-type-1". Different
// inputs can meet in one result, and then they share the same files.
QString safeName(const QString &text)
{
    QString out;
    for (QChar c : text.toLower())
        out += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('_')
                   ? c
                   : QLatin1Char('-');
    return out;
}

// Desktop entry string values escape backslashes, line breaks and tabs.
QString entryValue(const QString &text)
{
    QString out = text;
    // Backslashes go first; done later, this would double the ones the other replacements add.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    out.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    out.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return out;
}

// Makes missing folders and replaces the target only on commit, so a failed write keeps the old
// file. The error text is set only on failure.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("cannot make the folder of ") + path;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

} // namespace

QString execArgument(const QString &argument)
{
    static const QRegularExpression reserved(QStringLiteral("[\\s\"'\\\\><~|&;$*?#()`%]"));
    if (!argument.contains(reserved))
        return argument;
    QString quoted;
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        // A percent sign starts a field code in an Exec line, so a literal one is doubled.
        quoted += c == QLatin1Char('%') ? QStringLiteral("%%") : QString(c);
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Stops at the first failure with ok false and the error set. Files written before that stay, and
// the path fields name the intended files even if they were not written.
Result associate(const Association &association)
{
    Result result;
    QString extension = association.extension.trimmed();
    if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    if (extension.isEmpty() || association.className.trimmed().isEmpty() || association.programPath.isEmpty()) {
        result.error = QStringLiteral("extension, file type and program must be given");
        return result;
    }
    const QString dataHome = homeFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"));
    const QString configHome = homeFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"));
    result.mimeType = QStringLiteral("application/x-strivela-") + safeName(extension);
    result.mimeFile = dataHome + QStringLiteral("/mime/packages/strivela-") + safeName(extension) + QStringLiteral(".xml");
    const QString desktopName = QStringLiteral("strivela-") + safeName(association.className) + QStringLiteral(".desktop");
    result.desktopFile = dataHome + QStringLiteral("/applications/") + desktopName;

    QByteArray mime;
    QXmlStreamWriter xml(&mime);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), result.mimeType);
    xml.writeTextElement(QStringLiteral("comment"), association.description);
    xml.writeEmptyElement(QStringLiteral("glob"));
    // The pattern keeps the extension as given, while the MIME type and file names use its
    // safeName form.
    xml.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + extension);
    // Closes mime-type; glob was written as an empty element and needs no end of its own. The next
    // call closes mime-info.
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();

    // In Exec, the argument is quoted first and then escaped as an entry value, so a dollar sign
    // in the path ends up with two backslashes before it. The field code %f, which the desktop
    // replaces with one file, is added after the quoting so that its percent sign is not doubled.
    QStringList entry = {QStringLiteral("[Desktop Entry]"), QStringLiteral("Type=Application"),
                         QStringLiteral("Name=Strivela"),
                         QStringLiteral("Comment=") + entryValue(association.description),
                         QStringLiteral("Exec=") + entryValue(execArgument(association.programPath) + QStringLiteral(" %f")),
                         QStringLiteral("MimeType=") + result.mimeType + QLatin1Char(';'),
                         QStringLiteral("NoDisplay=true"), QStringLiteral("Terminal=false")};
    if (!association.iconPath.isEmpty())
        entry << QStringLiteral("Icon=") + entryValue(association.iconPath);

    if (!writeFile(result.mimeFile, mime, &result.error) ||
        !writeFile(result.desktopFile, entry.join(QLatin1Char('\n')).toUtf8() + '\n', &result.error))
        return result;
    const QString mimeApps = configHome + QStringLiteral("/mimeapps.list");
    QDir().mkpath(configHome);
    // The value is the desktop file's name without its folder, since the desktop looks it up in
    // its applications folders.
    if (!platform::IniFile::write(mimeApps, QStringLiteral("Default Applications"), result.mimeType, desktopName,
                                  &result.error))
        return result;

    // Refresh the user's MIME database when the desktop's tool is there; the files above are the
    // association either way, and the desktop picks them up at its next refresh.
    const QString updater = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (!updater.isEmpty()) {
        QProcess process;
        process.start(updater, {dataHome + QStringLiteral("/mime")});
        // Blocks the caller for at most ten seconds. The outcome is not checked, so a failed or
        // slow refresh still ends with ok true.
        process.waitForFinished(10000);
    }
    result.ok = true;
    return result;
}

} // namespace file_association
