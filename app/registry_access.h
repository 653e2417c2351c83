#pragma once
// The registry class: one place in a key store (root, key path, value name), the type to write
// and a default for failed reads. The store is a small file in the data folder holding keys and
// typed values as the system registry does; nothing here reaches another computer or anything
// machine-wide. Registering a file type also makes the per-user desktop association (a .desktop
// entry and a MIME type in the user's XDG folders).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

namespace registry {

// Predefined roots, numbered as the system numbers them.
constexpr int32_t HKEY_CLASSES_ROOT = int32_t(0x80000000u);
constexpr int32_t HKEY_CURRENT_USER = int32_t(0x80000001u);
constexpr int32_t HKEY_LOCAL_MACHINE = int32_t(0x80000002u);

enum ValueType : int32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_DWORD_BIG_ENDIAN = 5,
    REG_MULTI_SZ = 7,
};

// Error numbers the class raises (KxvError).
constexpr int kErrFailed = 26001;
constexpr int kErrWrite = int(0x800469A9u);
constexpr int kErrEnumerate = int(0x800469AAu);
constexpr int kErrParameterList = int(0x800469ACu);
constexpr int kErrClassMissing = int(0x800469ADu);

// The store file: default "Strivela_registry.store" in the data folder.
void setStorePath(const QString &path);
QString storePath();

// Raw access to the store (tests, and values of types the class reads back as bytes).
bool writeRaw(int32_t root, const QString &section, const QString &name, int32_t type, const QByteArray &data);

} // namespace registry

class cRegistry {
public:
    QString Machine() const { return m_Machine; }
    void setMachine(const QString &sMachine);

    bool KeyExists() const;
    bool CreateKey();
    bool DeleteKey();
    bool DeleteValue();

    QVariant Value();
    void setValue(const QVariant &vValue);

    bool EnumerateValues(QStringList &sKeyNames, int32_t &iKeyCount) const;
    bool EnumerateSections(QStringList &sSect, int32_t &iSectCount) const;

    // Registers a file type and its verbs under the classes root, then the per-user desktop
    // association; false (after a message) when the desktop association could not be made.
    bool CreateEXEAssociation(const QString &sExePath, const QString &sClassName, const QString &sClassDescription,
                              const QString &sAssociation, const QString &sOpenMenuText = {},
                              bool bSupportPrint = false, const QString &sPrintMenuText = {},
                              bool bSupportNew = false, const QString &sNewMenuText = {},
                              bool bSupportInstall = false, const QString &sInstallMenuText = {},
                              int32_t lDefaultIconIndex = -1);
    void CreateAdditionalEXEAssociations(const QString &sClassName, const QVariant &vItems);

    int32_t ValueType() const { return m_ValueType; }
    void setValueType(int32_t eValueType) { m_ValueType = eValueType; }
    int32_t ClassKey() const { return m_ClassKey; }
    void setClassKey(int32_t eKey) { m_ClassKey = eKey; }
    QString SectionKey() const { return m_SectionKey; }
    void setSectionKey(const QString &sSectionKey) { m_SectionKey = sSectionKey; }
    QString ValueKey() const { return m_ValueKey; }
    void setValueKey(const QString &sValueKey) { m_ValueKey = sValueKey; }
    QVariant Default() const { return m_Default; }
    void setDefault(const QVariant &vDefault) { m_Default = vDefault; }

    QVariant ValueEx(int32_t classKey, const QString &sectionKey, const QString &valueKey, int32_t valueType,
                     const QVariant &def);
    void setValueEx(int32_t classKey, const QString &sectionKey, const QString &valueKey, int32_t valueType,
                    const QVariant &def, const QVariant &NewValue);

private:
    void SetClassValue(const QString &text);
    QString failedToSetText(const QVariant &value) const;

    int32_t m_ClassKey = 0;
    QString m_SectionKey;
    QString m_ValueKey;
    int32_t m_ValueType = 0;
    QVariant m_Default;
    QString m_Machine;
};

// The message text of a system error code: the text and CR LF, or "(No such error)" and two
// CR LF, then "Dec: ", the code, a TAB, "Hex: " and the code in upper-case hexadecimal.
namespace Module_formatmessage {
QString System_Error_Text(int32_t code);
}
using Module_formatmessage::System_Error_Text;

// The per-user desktop association of a file extension with this program.
namespace file_association {

struct Association {
    QString extension;    // "kx3" or ".kx3"
    QString className;    // "kx3_ext"
    QString description;  // "Strivela data file"
    QString programPath;  // the executable
    QString iconPath;     // may be empty
};

struct Result {
    bool ok = false;
    QString error;        // why it failed
    QString desktopFile;  // written files
    QString mimeFile;
    QString mimeType;     // "application/x-strivela-kx3"
};

// Writes <data home>/applications/strivela-<class>.desktop, <data home>/mime/packages/
// strivela-<ext>.xml and the default-application line in <config home>/mimeapps.list
// (XDG_DATA_HOME / XDG_CONFIG_HOME, else ~/.local/share and ~/.config), then refreshes the
// user's MIME database when the desktop's tool is installed.
Result associate(const Association &association);

// One argument of a desktop entry's Exec line, quoted where the entry format asks for it.
QString execArgument(const QString &argument);

} // namespace file_association
