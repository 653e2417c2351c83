// The replay window's Specials "Set event" and "Set Heat start" and Debug "Lanes Visible false" on a
// DV-in-AVI file made by ffmpeg that got its "KXXM" chunk from the program: each reached through its
// hidden menu as the operator reveals it, each stored in the chunk, the movie untouched.
#include "replay_window_fixture.h"

#include "common/error_handler.h"
#include "platform/key_state.h"
#include "replay/judging_input.h"
#include "tests/videofile/legacy_fixtures.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

namespace {

// DV at 25 frames per second with 48 kHz sound, put into an AVI by ffmpeg as a camera's file is.
QByteArray makeDvAviWithSound(const QString &folder, int frames)
{
    const QString out = QDir(folder).filePath(QStringLiteral("ffmpeg_sound.avi"));
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=720x576:rate=25"),
             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("sine=frequency=440:sample_rate=48000"), QStringLiteral("-frames:v"),
             QString::number(frames), QStringLiteral("-shortest"), QStringLiteral("-c:v"), QStringLiteral("dvvideo"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
             QStringLiteral("pcm_s16le"), out});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ffmpeg DV-in-AVI kinds an operator brings.
struct AviKind {
    const char *name;
    QByteArray (*make)(const QString &folder);
};
const AviKind kAviKinds[] = {
    {"pal_copied_into_avi", [](const QString &f) { return legacy_fixtures::wrapInAvi(f, legacy_fixtures::makeDv(f, 25, 4)); }},
    {"ntsc_encoded_into_avi", [](const QString &f) { return legacy_fixtures::makeDv(f, 30, 4, QStringLiteral("avi")); }},
    {"pal_with_sound", [](const QString &f) { return makeDvAviWithSound(f, 4); }},
};

QMenu *menu(const char *name) { return form<Frm_kanot_2>().findChild<QMenu *>(QString::fromLatin1(name)); }

// Opens a menu as a click on the menu bar does, with the given key held.
void openMenuHolding(QMenu *m, Qt::Key key)
{
    platform::keyState().setKeyDown(key, true);
    m->popup(QPoint(0, 0));
    m->hide();
    platform::keyState().clear();
}

// Triggers an entry of a menu the menu bar shows.
void choose(const char *menuName, const char *item)
{
    QMenu *m = menu(menuName);
    ASSERT_NE(m, nullptr) << menuName;
    ASSERT_TRUE(m->menuAction()->isVisible()) << menuName;
    QAction *a = form<Frm_kanot_2>().findChild<QAction *>(QString::fromLatin1(item));
    ASSERT_NE(a, nullptr) << item;
    ASSERT_TRUE(m->actions().contains(a)) << item;
    a->trigger();
}

class ReplayAviSpecials : public ReplayWindowTest, public ::testing::WithParamInterface<int> {
protected:
    static void SetUpTestSuite()
    {
        ReplayWindowTest::SetUpTestSuite();
        judging::installJudging(window());
    }
    void SetUp() override
    {
        ReplayWindowTest::SetUp();
        error_handler::setReportSink([this](const QString &text, int number, const QString &location) {
            m_reports << QStringLiteral("%1 %2 at %3").arg(number).arg(text, location);
        });
    }
    void TearDown() override
    {
        error_handler::setReportSink({});
        ReplayWindowTest::TearDown();
    }
    QStringList m_reports;
};

} // namespace

TEST_P(ReplayAviSpecials, SetEventHeatStartAndLanesVisibleFalseAreStoredInTheChunk)
{
    const AviKind &kind = kAviKinds[GetParam()];
    const QByteArray movie = kind.make(s_data->path());
    ASSERT_FALSE(movie.isEmpty()) << "ffmpeg could not make the fixture " << kind.name;
    const QString path = s_data->file(QStringLiteral("specials_%1.avi").arg(QLatin1String(kind.name)));
    ASSERT_TRUE(legacy_fixtures::writeFile(path, movie));
    ASSERT_EQ(legacy_fixtures::framesFfmpegDecodes(path), 4);
    {
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        ASSERT_TRUE(f.Append_XML_header()); // the program's own chunk
        f.setStart_PC_mill(1, 4321000);     // a heat start the command is to clear
        f.setLanes_Visible(true);
        f.Write_XML_Header();
        f.Close_File();
    }
    {
        cls_VideoFile_handler check;
        ASSERT_TRUE(check.Open_File(path));
        ASSERT_EQ(check.Start_PC_Mill_time(1), 4321000);
        ASSERT_TRUE(check.Lanes_Visible());
    }
    ASSERT_TRUE(m_reports.isEmpty()) << m_reports.join('|').toStdString();
    const qint64 length = QFileInfo(path).size();

    // Another recording viewed before, as in a day of judging.
    kx3synth::Options before;
    before.frames = 4;
    window().Handle_Open_File(record(QStringLiteral("before_%1.kx3").arg(QLatin1String(kind.name)), before));
    ASSERT_TRUE(obj_KX3_Player().File_open());
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    ASSERT_TRUE(obj_KX3_Player().Has_XML_header());

    // Ctrl while "Help" opens shows "Specials"; Alt while "Form" opens switches "Debug".
    openMenuHolding(menu("menu_help"), Qt::Key_Control);
    if (!menu("menu_debug")->menuAction()->isVisible())
        openMenuHolding(menu("menu_form"), Qt::Key_Alt);

    m_dialogs.answerText(QStringLiteral("K1 200m Final A"));
    choose("menu_specials", "item_set_event");
    choose("menu_specials", "item_heat_start");
    choose("menu_debug", "item_lanes_visible_false");
    window().Close_File();

    EXPECT_TRUE(m_reports.isEmpty()) << m_reports.join('|').toStdString();
    EXPECT_EQ(m_dialogs.answersLeft(), 0);
    EXPECT_EQ(QFileInfo(path).size(), length);
    cls_VideoFile_handler reopened;
    ASSERT_TRUE(reopened.Open_File(path));
    EXPECT_EQ(reopened.Event_name(), QStringLiteral("K1 200m Final A"));
    EXPECT_EQ(reopened.Start_PC_Mill_time(1), 0);
    EXPECT_FALSE(reopened.Lanes_Visible());
    reopened.Close_File();
    EXPECT_EQ(legacy_fixtures::framesFfmpegDecodes(path), 4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReplayAviSpecials, ::testing::Range(0, int(std::size(kAviKinds))),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(kAviKinds[info.param].name);
                         });
