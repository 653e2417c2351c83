/*
 * Exercises Write_Event_Log against a temporary data folder and compares the log file byte for
 * byte. The fixture pins the locale, date source, dialogs and data folder, which are process-wide
 * settings, so every stamp reads "07.03.26 14:05:09" and error messages land in a scripted dialog
 * object. Tests then break the folder or file, or limit the disk space, and check both the bytes
 * left behind and the number of messages shown. TearDown puts the shared settings back for later
 * tests.
 */
#include "common/event_log.h"
#include "common/globals.h"
#include "common/time_text.h"
#include "platform/dialogs.h"
#include "platform/raw_file.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

class EventLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QLocale() copies the current default, so this must run before the next line replaces it.
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        time_text::setDateTimeSource([] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); });
        platform::setDialogs(&m_dialogs);
        globals::setDataFolder(m_dir.path());
    }
    void TearDown() override
    {
        QLocale::setDefault(m_savedLocale);
        time_text::setDateTimeSource({});
        // The dialogs object is a fixture member, so it is detached before the fixture is
        // destroyed.
        platform::setDialogs(nullptr);
        globals::resetToDefaults();
    }

    QLocale m_savedLocale;
    strivela::test::TempDataDir m_dir;
    platform::ScriptedDialogs m_dialogs;
};

TEST_F(EventLog, AppendsDatedLinesInWindows1252WithCrLf)
{
    Write_Event_Log(QStringLiteral("++++++++++ Strivela started,  Version: 6.1.33"));
    Write_Event_Log(QStringLiteral("Load_Lanes_from_ini: \u00c5re \u20ac")); // Å and € exist in Windows-1252
    Write_Event_Log(QStringLiteral("kanji \u65e5"));                       // outside the code page

    // The stamp and the text join with no separator. In "\xC5re" the hex escape ends at 'r', which
    // is no hex digit, so the byte is 0xC5 followed by "re".
    const QByteArray expected = QByteArrayLiteral("07.03.26 14:05:09++++++++++ Strivela started,  Version: 6.1.33\r\n"
                                                  "07.03.26 14:05:09Load_Lanes_from_ini: \xC5re \x80\r\n"
                                                  "07.03.26 14:05:09kanji ?\r\n");
    EXPECT_EQ(strivela::test::readAll(m_dir.file("Strivela_eventlog.txt")), expected);
    EXPECT_TRUE(m_dialogs.questions().empty());
}

TEST_F(EventLog, KeepsWhatWasThere)
{
    QFile f(m_dir.file("Strivela_eventlog.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old line\r\n");
    f.close();
    Write_Event_Log(QStringLiteral("new"));
    EXPECT_EQ(strivela::test::readAll(m_dir.file("Strivela_eventlog.txt")),
              QByteArrayLiteral("old line\r\n07.03.26 14:05:09new\r\n"));
}

TEST_F(EventLog, MissingFolderShowsLogErrorAndLosesOnlyTheEvent)
{
    // "gone" is never created; the last check shows that logging does not create it either.
    globals::setDataFolder(m_dir.file("gone"));
    m_dialogs.answerMessage(platform::vbOK);
    Write_Event_Log(QStringLiteral("event"));
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].text, QStringLiteral("Log errorPath not found 76"));
    EXPECT_FALSE(QDir(m_dir.file("gone")).exists());
}

TEST_F(EventLog, UnknownDataFolderNeverWritesARelativeFile)
{
    // With an empty folder, a plain join would give a bare file name in the working folder.
    globals::setDataFolder(QString());
    m_dialogs.answerMessage(platform::vbOK);
    Write_Event_Log(QStringLiteral("event"));
    EXPECT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_FALSE(QFile::exists(QStringLiteral("Strivela_eventlog.txt")));
}

TEST_F(EventLog, UnwritableLogFileShowsLogErrorOnceAndNeverCrashes)
{
    // A folder where the log file should be: it cannot be opened, whatever rights the test runs with.
    ASSERT_TRUE(QDir().mkpath(m_dir.file("Strivela_eventlog.txt")));
    m_dialogs.answerMessage(platform::vbOK);
    Write_Event_Log(QStringLiteral("event 1"));
    Write_Event_Log(QStringLiteral("event 2"));
    // Two failed writes share one message, so a lasting fault does not raise a dialog per event.
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].text, QStringLiteral("Log errorPath/File access error 75"));
    EXPECT_EQ(m_dialogs.questions()[0].caption, QStringLiteral("Strivela HDMI"));
}

TEST_F(EventLog, ALineTheFullDiskCutsShortIsTakenBackAndToldOnce)
{
    // The first line takes 17 + 5 + 2 = 24 bytes, so the limit becomes 29. "second" needs 25 bytes
    // and only 5 fit; those 5 must be removed again. The lambda holds references to log and first,
    // so the limit is cleared before they go out of scope.
    const QString log = m_dir.file("Strivela_eventlog.txt");
    Write_Event_Log(QStringLiteral("first"));
    const QByteArray first = strivela::test::readAll(log);
    ASSERT_FALSE(first.isEmpty());
    // The disk is full a few bytes into the next line.
    RawFile::setSpaceLimit([&](const QString &path) { return path == log ? int64_t(first.size()) + 5 : -1; });
    m_dialogs.answerMessage(platform::vbOK);
    Write_Event_Log(QStringLiteral("second"));
    Write_Event_Log(QStringLiteral("third"));
    EXPECT_EQ(strivela::test::readAll(log), first);
    RawFile::setSpaceLimit({});
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].text, QStringLiteral("Log errorPath/File access error 75"));

    Write_Event_Log(QStringLiteral("fourth")); // room again: whole lines go on
    EXPECT_EQ(strivela::test::readAll(log), first + QByteArrayLiteral("07.03.26 14:05:09fourth\r\n"));
}

} // namespace
