/*
 * Checks that the .kx3 file type gets linked to the program for the current user, at three levels:
 * the plain association function, the routine that tells the operator the outcome, and the
 * registry class. The fixture points the XDG data and config folders at a temporary directory
 * first, so the desktop entry, MIME file and mimeapps.list land there and can be read back.
 */
#include "app/file_list_routines.h"
#include "app/registry_access.h"
#include "tests/app_settings/app_settings_support.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

using strivela::test::AppSettingsTest;
using strivela::test::readAll;

class FileAssociation : public AppSettingsTest {
protected:
    void SetUp() override
    {
        AppSettingsTest::SetUp();
        m_oldData = qgetenv("XDG_DATA_HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", m_xdg.filePath("data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_xdg.filePath("config").toLocal8Bit());
    }
    // The environment belongs to the process, so it is put back here; later tests would otherwise
    // write below a folder that m_xdg has already deleted.
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_oldData);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
        AppSettingsTest::TearDown();
    }
    QTemporaryDir m_xdg;
    QByteArray m_oldData, m_oldConfig;
};

TEST_F(FileAssociation, ExecArgumentsAreQuotedOnlyWhereNeeded)
{
    EXPECT_EQ(file_association::execArgument("/opt/strivela/strivela"), "/opt/strivela/strivela");
    // This path has a space, a quote and a dollar sign: the result is wrapped in quotes, and the
    // latter two get a backslash inside them.
    EXPECT_EQ(file_association::execArgument("/opt/my prog/st\"r$"), "\"/opt/my prog/st\\\"r\\$\"");
}

TEST_F(FileAssociation, TheProgramIsAssociatedForThisUserOnly)
{
    // The extension gives the MIME type and the glob pattern, while kx3_ext goes into the name of
    // the desktop file.
    const auto result =
        file_association::associate({".kx3", "kx3_ext", "Strivela data file", "/opt/my prog/strivela", {}});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.desktopFile.startsWith(m_xdg.path()));
    EXPECT_TRUE(result.mimeFile.startsWith(m_xdg.path()));
    const QString entry = QString::fromUtf8(readAll(result.desktopFile));
    // The program path is quoted for its space, but %f stays outside the quotes, because field
    // codes may not stand inside a quoted argument.
    EXPECT_TRUE(entry.contains("Exec=\"/opt/my prog/strivela\" %f\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("MimeType=application/x-strivela-kx3;\n"));
    const QString mime = QString::fromUtf8(readAll(result.mimeFile));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.kx3\"/>"));
    EXPECT_TRUE(mime.contains("<comment>Strivela data file</comment>"));
    const QString apps = QString::fromUtf8(readAll(m_xdg.filePath("config/mimeapps.list")));
    EXPECT_TRUE(apps.contains("application/x-strivela-kx3=strivela-kx3_ext.desktop"));
}

TEST_F(FileAssociation, RoutinesReportTheirRealOutcome)
{
    // Success and failure each show one message, so an answer is queued before either call.
    m_dialogs.addAnswer("OK");
    EXPECT_TRUE(Associate_File_Extension());
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].text, "Associated the file extension .kx3 with this application!");
    EXPECT_TRUE(QFile::exists(m_xdg.filePath("data/applications/strivela-kx3_ext.desktop")));

    // a data home that is a file cannot take the association
    QFile blocker(m_xdg.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_DATA_HOME", blocker.fileName().toLocal8Bit());
    m_dialogs.addAnswer("OK");
    EXPECT_FALSE(Associate_File_Extension());
    ASSERT_EQ(m_dialogs.questions().size(), 2u);
    EXPECT_TRUE(m_dialogs.questions()[1].text.startsWith("The file extension .kx3 could not be associated"));
}

TEST_F(FileAssociation, RegistryClassWritesTheVerbsAndTheDesktopEntry)
{
    cRegistry r;
    EXPECT_TRUE(r.CreateEXEAssociation("C:\\prog.exe", "kx3_ext", "Strivela data file", "kx3", {}, true));
    // A separate object reads the values back, so they must come from the registry store and not
    // from members of r.
    cRegistry reader;
    reader.setClassKey(registry::HKEY_CLASSES_ROOT);
    reader.setSectionKey("kx3_ext\\shell\\open\\command");
    EXPECT_EQ(reader.Value(), QVariant(QStringLiteral("\"C:\\prog.exe\" \"%1\"")));
    reader.setSectionKey("kx3_ext\\shell\\print\\command");
    EXPECT_EQ(reader.Value(), QVariant(QStringLiteral("\"C:\\prog.exe\" /p \"%1\"")));
    // The extension was passed without its dot, but its key has one. The value there names the
    // class under which the verbs are stored.
    reader.setSectionKey(".kx3");
    EXPECT_EQ(reader.Value(), QVariant(QStringLiteral("kx3_ext")));
    reader.setClassKey(registry::HKEY_LOCAL_MACHINE); // never machine-wide
    reader.setSectionKey("SOFTWARE\\Classes\\kx3_ext");
    EXPECT_FALSE(reader.KeyExists());
    EXPECT_TRUE(QFile::exists(m_xdg.filePath("data/applications/strivela-kx3_ext.desktop")));

    // The three strings are the verb's key, its menu text and its command; the menu text becomes
    // the value of the verb's own key.
    r.CreateAdditionalEXEAssociations("kx3_ext", QStringList{"view", "&View", "\"C:\\prog.exe\" /v \"%1\""});
    reader.setClassKey(registry::HKEY_CLASSES_ROOT);
    reader.setSectionKey("kx3_ext\\shell\\view");
    EXPECT_EQ(reader.Value(), QVariant(QStringLiteral("&View")));
}

} // namespace
