/*
 * Exercises the file list and its sort, the software version check, the XML check and the window
 * picture. The routines that report to the operator do so through scripted dialogs, so those tests
 * compare the return value with the questions asked.
 */
#include "app/file_list_routines.h"
#include "tests/support/app_hooks_change.h"
#include "app/initialization.h"
#include "tests/app_settings/app_settings_support.h"

#include <QDateTime>
#include <QFile>
#include <QWidget>

namespace {

using strivela::test::AppSettingsTest;

class FileListRoutines : public AppSettingsTest {
protected:
    // Resizing gives the file its length without writing content. The time is set last because a
    // change of size would renew it. A failed ASSERT leaves this helper but not the calling test.
    void makeFile(const QString &name, qint64 size, const QDateTime &modified)
    {
        QFile f(m_dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(size));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
};

TEST_F(FileListRoutines, YoungestLargeRecordingsComeFirst)
{
    QFile::remove(m_dir.file("Strivela_HDMI.ini"));
    const QDateTime t(QDate(2024, 5, 1), QTime(10, 0, 0));
    makeFile("old.kx2", 2000000, t);
    makeFile("new.kx2", 2000000, t.addSecs(60));
    makeFile("same_a.kx2", 2000000, t);
    makeFile("small.kx2", 1048576, t);
    makeFile("caps.KX2", 2000000, t);
    // Entries are time plus name, sorted descending, so at equal times same_a precedes old. The
    // list is filled up to five with empty texts. A file of exactly 1048576 bytes and one with an
    // upper-case extension are left out.
    const QStringList list = fso_Youngest_files(m_dir.path());
    EXPECT_EQ(list, (QStringList{"2024-05-01 10:01:00new.kx2", "2024-05-01 10:00:00same_a.kx2",
                                 "2024-05-01 10:00:00old.kx2", "", ""}));
    // A folder that is missing or not given yields an empty list, not five empty texts.
    EXPECT_TRUE(fso_Youngest_files(m_dir.file("missing")).isEmpty());
    EXPECT_TRUE(fso_Youngest_files({}).isEmpty());
}

TEST_F(FileListRoutines, BubbleSortDescendsByCharacterCode)
{
    // Lower-case letters have higher codes than capitals, so "a" (97) comes before "B" (66), and
    // the empty text goes last.
    QStringList list = {"b", "a", "B", "", "c"};
    BubbleSort_Descending(list);
    EXPECT_EQ(list, (QStringList{"c", "b", "a", "B", ""}));
    QStringList one = {"x"};
    BubbleSort_Descending(one);
    EXPECT_EQ(one, QStringList{"x"});
}

TEST_F(FileListRoutines, SoftwareTestReportsTheRealOutcome)
{
    strivela::test::changeAppHooks([](AppHooks &h) { h.controlBoxLibraryVersion = [] { return std::optional<QString>("Phidget21 - Version 2.1.8"); }; });
    EXPECT_TRUE(Test_for_software("Phidget"));
    // A newer version fails as well: 2.1.9 does not satisfy the need for 2.1.8. The earlier
    // success asked nothing, hence two texts after three calls.
    strivela::test::changeAppHooks([](AppHooks &h) { h.controlBoxLibraryVersion = [] { return std::optional<QString>("Phidget21 - Version 2.1.9"); }; });
    m_dialogs.addAnswer("OK");
    EXPECT_FALSE(Test_for_software("Phidget"));
    m_dialogs.addAnswer("OK");
    EXPECT_FALSE(Test_for_software("Other"));
    strivela::test::changeAppHooks([](AppHooks &h) { h.controlBoxLibraryVersion = {}; });
    const QStringList texts = questionTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], "This version of Strivela needs Phidget version 2.1.8\r\nThe found version is: Phidget21 - Version 2.1.9");
    EXPECT_EQ(texts[1], "Test for software Other fail!");
}

TEST_F(FileListRoutines, XmlCheckShowsTheParserColumn)
{
    EXPECT_TRUE(Validate_XML_string("<a><b>x</b></a>"));
    EXPECT_TRUE(m_dialogs.questions().empty());
    m_dialogs.addAnswer("OK");
    // The closing tag of b lacks its end bracket, so parsing fails.
    EXPECT_FALSE(Validate_XML_string("<a>\n<b>x</b\n</a>"));
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_TRUE(m_dialogs.questions()[0].text.startsWith("Sub Validate_XML_string failed! reason = "));
    EXPECT_TRUE(m_dialogs.questions()[0].text.contains(" line = "));
}

TEST_F(FileListRoutines, WindowPictureHasTheWindowSize)
{
    QWidget w;
    w.resize(120, 80);
    w.show();
    // The requested area covers the entire widget, so both sizes must agree.
    const QPixmap picture = Capture_Window_Picture(&w, true, 0, 0, 120, 80);
    EXPECT_EQ(picture.size(), QSize(120, 80));
}

} // namespace
