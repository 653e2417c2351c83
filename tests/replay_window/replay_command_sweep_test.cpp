// Every command of the replay window against every kind of recording it opens: nothing may end
// the program or reach the error report window, and only the commands that write change the file.
// Play keeps real time for every kind, on a clock that moves only when the program waits.
#include "replay_window_fixture.h"

#include "common/error_handler.h"
#include "common/globals.h"
#include "common/time_text.h"
#include "common/replay_globals.h"
#include "header/cls_xml_header.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/key_state.h"
#include "replay/attach_time.h"
#include "replay/file_commands.h"
#include "replay/frm_kanot_2.h"
#include "replay/judging_input.h"
#include "tests/support/file_override.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"
#include "tests/videofile/legacy_fixtures.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/program_video_file.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace legacy_fixtures;
using strivela::test::readAll;

namespace {

// Answers every question as an operator who types the command's answer into input boxes and
// cancels everything else; the questions are kept for the failure texts.
class SweepDialogs : public platform::Dialogs {
public:
    QString inputAnswer;
    QStringList asked;

protected:
    int askMessageBox(const QString &text, int style, const QString &) override
    {
        asked << text;
        return platform::msgBoxCancelAnswer(style);
    }
    QString askInput(const QString &prompt, const QString &, const QString &) override
    {
        asked << prompt;
        return inputAnswer;
    }
    QString askOpenFile(const QString &caption, const QString &, const QString &) override { return cancelled(caption); }
    QString askSaveFile(const QString &caption, const QString &, const QString &) override { return cancelled(caption); }
    QString askFolder(const QString &caption, const QString &) override { return cancelled(caption); }

private:
    QString cancelled(const QString &caption)
    {
        asked << caption;
        return {};
    }
};

// One kind of recording: how to make it (into path) and whether it is made read-only.
struct Kind {
    const char *name;
    const char *suffix;
    std::function<QByteArray(const QString &folder)> bytes; // empty: nothing is open
    bool readOnly = false;
    const char *headerText = nullptr; // a header text the recording gets (marathon)
};

// Kinds of recording whose fixtures the DV frames of ffmpeg make.
struct DvSource {
    QByteArray pal, ntsc;
    std::vector<QByteArray> palFrames() const { return splitFrames(pal, 144000); }
};

QByteArray kx3Bytes(const QString &folder, const char *name, const std::function<void(kx3synth::Options &)> &edit)
{
    kx3synth::Options o;
    o.width = 64;
    o.height = 48;
    o.frames = 4;
    o.bufferSize = 8000;
    edit(o);
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    QFile::remove(path);
    if (!kx3synth::makeRecording(path, o).isEmpty())
        return {};
    return readAll(path);
}

// DV in AVI, with the program's own XML chunk appended when asked.
QByteArray aviBytes(const QString &folder, const QByteArray &dv, bool withXml)
{
    const QByteArray avi = wrapInAvi(folder, dv);
    if (!withXml || avi.isEmpty())
        return avi;
    const QString path = QDir(folder).filePath(QStringLiteral("with_xml.avi"));
    if (!writeFile(path, avi))
        return {};
    cls_VideoFile_handler f;
    if (!f.Open_File(path) || !f.Append_XML_header())
        return {};
    f.Close_File();
    cls_VideoFile_handler check; // the chunk is found again
    return check.Open_File(path) && check.Has_XML_header() ? readAll(path) : QByteArray();
}

std::vector<Kind> kinds(const DvSource &dv)
{
    const auto kx3 = [](const char *name, std::function<void(kx3synth::Options &)> edit) {
        return [name, edit](const QString &folder) { return kx3Bytes(folder, name, edit); };
    };
    return {
        {"kx3_interlaced", "kx3", kx3("i.kx3", [](kx3synth::Options &) {})},
        {"kx3_progressive", "kx3", kx3("p.kx3", [](kx3synth::Options &o) { o.interlaced = false; })},
        {"kx3_turned", "kx3", kx3("t.kx3", [](kx3synth::Options &o) { o.rotated = true; })},
        {"kx3_marathon", "kx3", kx3("m.kx3", [](kx3synth::Options &) {}), false, "y"},
        {"kx1_one_stream", "kx1", [&dv](const QString &) { return makeKxv1(dv.palFrames(), 1, 3); }},
        {"kx1_two_streams", "kx1", [&dv](const QString &) { return makeKxv1(dv.palFrames(), 2, 3); }},
        {"kx2", "kx2", [&dv](const QString &) { return makeKxv1(dv.palFrames(), 1, 3); }},
        {"dv_pal", "dv", [&dv](const QString &) { return dv.pal; }},
        {"dv_ntsc", "dv", [&dv](const QString &) { return dv.ntsc; }},
        {"sdv", "sdv", [&dv](const QString &) { return makeSdv(dv.palFrames(), 1, 3, 0, false); }},
        {"avi", "avi", [&dv](const QString &folder) { return aviBytes(folder, dv.pal, false); }},
        {"avi_with_xml", "avi", [&dv](const QString &folder) { return aviBytes(folder, dv.pal, true); }},
        {"kx3_read_only", "kx3", kx3("r.kx3", [](kx3synth::Options &) {}), true},
        {"none_open", "", {}},
    };
}

// One command: what the operator does, the answer typed into an input box, and whether the
// command is meant to change the recording.
struct Command {
    QString name;
    std::function<void(Frm_kanot_2 &)> run;
    QString answer;
    bool writes = false;
};

// Menu commands that end, restart or leave the program, or that exist to fail on purpose.
const QStringList kNotSwept = {
    QStringLiteral("item_exit"),           QStringLiteral("item_restart"),
    QStringLiteral("item_video_capture"),  QStringLiteral("item_induce_crash"),
    QStringLiteral("item_assert_false"),   QStringLiteral("item_misbehave"),
    QStringLiteral("item_misbehave_uncaptured"), QStringLiteral("item_debug_stop"),
};

// Menu commands that write the recording, with what the operator types when asked.
const std::map<QString, QString> kWriters = {
    {QStringLiteral("item_save_lanes"), {}},          {QStringLiteral("item_lanes_visible_false"), {}},
    {QStringLiteral("item_heat_start"), {}},          {QStringLiteral("itemLocalheatstart"), {}},
    {QStringLiteral("item_set_heat_id"), QStringLiteral("H7")},
    {QStringLiteral("item_set_event"), QStringLiteral("Sweep event")},
    {QStringLiteral("item_set_event_name"), QStringLiteral("Sweep event")},
    {QStringLiteral("item_update_event"), QStringLiteral("Sweep event")},
    {QStringLiteral("item_set_lanenums"), QStringLiteral("6")},
    {QStringLiteral("item_rot_true"), {}},            {QStringLiteral("item_rot_false"), {}},
    {QStringLiteral("item_set_rotated"), {}},         {QStringLiteral("item_rename_file"), QStringLiteral("Renamed")},
    {QStringLiteral("item_Delete_File"), {}},         {QStringLiteral("item_set_time"), {}},
    {QStringLiteral("item_set_disq"), {}},            {QStringLiteral("item_set_did_not_finish"), {}},
    {QStringLiteral("item_set_did_not_start"), {}},   {QStringLiteral("item_set_time_plus"), {}},
    {QStringLiteral("item_clear_lane"), {}},
};

// Commands that would write the header: on a recording without one each says so, once.
const QStringList kHeaderWriters = {
    QStringLiteral("item_lanes_visible_false"), QStringLiteral("item_heat_start"),
    QStringLiteral("itemLocalheatstart"),       QStringLiteral("item_set_heat_id"),
    QStringLiteral("item_set_event"),           QStringLiteral("item_set_event_name"),
    QStringLiteral("item_update_event"),        QStringLiteral("item_set_lanenums"),
    QStringLiteral("item_rot_true"),            QStringLiteral("item_rot_false"),
    QStringLiteral("item_dump_xml_header"),     QStringLiteral("key_lane_3"),
    QStringLiteral("f1_click"),                 QStringLiteral("result_disqualified"),
};

void key(Frm_kanot_2 &w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    platform::keyState().clear();
    QTest::keyClick(&w.Slider_play(), k, m);
}

std::vector<Command> commands(Frm_kanot_2 &w)
{
    std::vector<Command> list;
    for (QAction *a : w.findChildren<QAction *>()) {
        const QString name = a->objectName();
        if (!name.startsWith(QLatin1String("item")) || a->menu() || kNotSwept.contains(name))
            continue;
        // The lane pop-up acts on the lane clicked to open it: the lane keys stand for it here.
        if (a->parent() && a->parent()->objectName() == QLatin1String("menu_Result"))
            continue;
        const auto writer = kWriters.find(name);
        list.push_back({name, [name](Frm_kanot_2 &win) {
                            if (QAction *found = win.findChild<QAction *>(name))
                                found->trigger();
                        },
                        writer == kWriters.end() ? QString() : writer->second, writer != kWriters.end()});
    }
    const std::pair<const char *, Qt::Key> keys[] = {
        {"key_right", Qt::Key_Right}, {"key_left", Qt::Key_Left},       {"key_up", Qt::Key_Up},
        {"key_down", Qt::Key_Down},   {"key_home", Qt::Key_Home},       {"key_end", Qt::Key_End},
        {"key_page_up", Qt::Key_PageUp}, {"key_page_down", Qt::Key_PageDown}, {"key_space", Qt::Key_Space},
        {"key_return", Qt::Key_Return}, {"key_f1", Qt::Key_F1},         {"key_escape", Qt::Key_Escape},
    };
    for (const auto &[name, k] : keys)
        list.push_back({QString::fromLatin1(name), [k](Frm_kanot_2 &win) { key(win, k); }, {}, false});
    // A number key attaches the time shown to that lane: a write.
    list.push_back({QStringLiteral("key_lane_3"), [](Frm_kanot_2 &win) { key(win, Qt::Key_3); }, {}, true});
    // F1 + click sets the top delimiter; the "Result" menu's "Disqualified" attaches its code.
    list.push_back({QStringLiteral("f1_click"), [](Frm_kanot_2 &win) {
                        // The right button: a left click goes to the magnifier while "Zoom" is on.
                        platform::keyState().setKeyDown(Qt::Key_F1, true);
                        QTest::mouseClick(&win.Picture_large(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
                        platform::keyState().clear();
                    }, {}, true});
    list.push_back({QStringLiteral("result_disqualified"), [](Frm_kanot_2 &) {
                        judging::judge().Attach_Time(3, judging::kDisqualified, false);
                    }, {}, true});
    list.push_back({QStringLiteral("key_ctrl_right"), [](Frm_kanot_2 &win) {
                        key(win, Qt::Key_Right, Qt::ControlModifier);
                    }, {}, false});
    list.push_back({QStringLiteral("slider_last"), [](Frm_kanot_2 &win) {
                        win.setSliderValue(win.sliderMaximum());
                    }, {}, false});
    list.push_back({QStringLiteral("slider_middle"), [](Frm_kanot_2 &win) {
                        win.setSliderValue((win.sliderMaximum() + 1) / 2);
                    }, {}, false});
    list.push_back({QStringLiteral("slider_first"), [](Frm_kanot_2 &win) { win.setSliderValue(0); }, {}, false});
    list.push_back({QStringLiteral("button_play"), [](Frm_kanot_2 &win) { win.Cmd_play().click(); }, {}, false});
    return list;
}

// Every kind the window opens.
int kindCount()
{
    static const DvSource none;
    return int(kinds(none).size());
}

} // namespace

class CommandSweep : public ReplayWindowTest, public ::testing::WithParamInterface<int> {
protected:
    static void SetUpTestSuite()
    {
        ReplayWindowTest::SetUpTestSuite();
        s_dv.pal = makeDv(s_data->path(), 25, 3);
        s_dv.ntsc = makeDv(s_data->path(), 30, 3);
        judging::installJudging(window());
    }

    void SetUp() override
    {
        ReplayWindowTest::SetUp();
        ASSERT_EQ(s_dv.pal.size(), 3 * 144000) << "ffmpeg could not make the DV fixture";
        ASSERT_EQ(s_dv.ntsc.size(), 3 * 120000) << "ffmpeg could not make the DV fixture";
        platform::setDialogs(&m_answers);
        platform::setClock(&m_clock);
        m_clock.setAutoAdvance(1);
        // The program's waits pass on the clock, not in real time.
        time_text::setSleepSliceHook([this] { m_clock.advance(100); });
        error_handler::setReportSink([this](const QString &text, int number, const QString &location) {
            m_reports << QStringLiteral("%1 %2 at %3").arg(number).arg(text, location);
        });
    }
    void TearDown() override
    {
        error_handler::setReportSink({});
        time_text::setSleepSliceHook({});
        platform::setClock(nullptr);
        ReplayWindowTest::TearDown();
    }

    // A fresh copy of the kind's recording, opened in the window; empty for no recording.
    QString openFresh(const Kind &kind, const QByteArray &original)
    {
        Frm_kanot_2 &w = window();
        w.Close_File();
        if (!kind.bytes)
            return {};
        const QString path = s_data->file(QStringLiteral("sweep_%1.%2").arg(QLatin1String(kind.name),
                                                                           QLatin1String(kind.suffix)));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(path);
        QFile::remove(QFileInfo(path).dir().filePath(QStringLiteral("Renamed.") + QLatin1String(kind.suffix)));
        EXPECT_TRUE(writeFile(path, original));
        if (kind.readOnly)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        w.Handle_Open_File(path);
        EXPECT_TRUE(obj_KX3_Player().File_open()) << kind.name;
        return path;
    }

    QByteArray original(const Kind &kind)
    {
        QByteArray bytes = kind.bytes(s_data->path());
        if (kind.headerText && !bytes.isEmpty()) {
            // The marathon mark, set as the capture station sets it.
            const QString path = s_data->file(QStringLiteral("marathon_mark.kx3"));
            writeFile(path, bytes);
            cls_VideoFile_handler f;
            f.setFile_name(path);
            f.Open_RGB_File();
            f.header().XML_string(f.header().XML_string().replace(QStringLiteral("<marathon_mode>n</marathon_mode>"),
                                                                   QStringLiteral("<marathon_mode>y</marathon_mode>")));
            f.Write_XML_Header();
            const bool marked = f.header().Marathon_mode() == QLatin1String("y");
            f.Close_File();
            bytes = marked ? readAll(path) : QByteArray();
        }
        return bytes;
    }

    static inline DvSource s_dv;
    SweepDialogs m_answers;
    platform::ManualClock m_clock{5000000};
    QStringList m_reports;
};

TEST_P(CommandSweep, EveryCommandLeavesTheProgramAndTheRecordingSound)
{
    const Kind kind = kinds(s_dv)[size_t(GetParam())];
    SCOPED_TRACE(kind.name);
    strivela::test::WithoutFileOverride asOrdinaryUser; // a read-only file stays read-only for root too
    const QByteArray bytes = kind.bytes ? original(kind) : QByteArray();
    if (kind.bytes) {
        ASSERT_FALSE(bytes.isEmpty()) << "the fixture could not be made";
    }
    Frm_kanot_2 &w = window();
    for (const Command &c : commands(w)) {
        SCOPED_TRACE(c.name.toStdString());
        m_reports.clear();
        m_answers.asked.clear();
        const QString path = openFresh(kind, bytes); // opening shows the first field: part of the check
        const bool headerless = !path.isEmpty() && !obj_KX3_Player().Has_XML_header();
        m_answers.inputAnswer = c.answer;
        c.run(w);
        QCoreApplication::processEvents();
        // "Rename ini file" moves the settings aside: they come back for the next case.
        const QString movedIni = file_commands::iniRenameTarget(globals::g_INI_Path);
        if (QFile::exists(movedIni)) {
            QFile::remove(globals::g_INI_Path);
            QFile::rename(movedIni, globals::g_INI_Path);
        }
        EXPECT_TRUE(m_reports.isEmpty()) << m_reports.join(QLatin1Char('|')).toStdString() << " asked "
                                         << m_answers.asked.join(QLatin1Char('|')).toStdString();
        if (headerless && kHeaderWriters.contains(c.name)) {
            EXPECT_EQ(m_answers.asked, QStringList{QStringLiteral("This recording has no header!")});
        }
        w.Close_File();
        if (path.isEmpty())
            continue;
        // A read-only recording may still be moved within its folder.
        // Without a header only moving or deleting the whole file changes it.
        const bool movesFile = c.name == QLatin1String("item_rename_file") || c.name == QLatin1String("item_Delete_File");
        const bool mayWrite = c.writes && (!kind.readOnly || c.name == QLatin1String("item_rename_file")) &&
                              (!headerless || movesFile);
        if (!mayWrite) {
            EXPECT_EQ(readAll(path), bytes) << "the recording changed";
            continue;
        }
        // A write leaves a recording that opens as before (where the command kept it).
        QString stored = path;
        if (!QFile::exists(stored))
            stored = QFileInfo(path).dir().filePath(QStringLiteral("Renamed.") + QLatin1String(kind.suffix));
        if (c.name == QLatin1String("item_Delete_File") && !QFile::exists(stored))
            continue;
        const QByteArray after = readAll(stored);
        EXPECT_EQ(after.left(4), bytes.left(4)) << "the file's kind marker was overwritten";
        cls_VideoFile_handler check;
        EXPECT_TRUE(check.Open_File(stored)) << stored.toStdString();
        cls_VideoFile_handler before;
        const QString copy = s_data->file(QStringLiteral("before.") + QLatin1String(kind.suffix));
        writeFile(copy, bytes);
        ASSERT_TRUE(before.Open_File(copy));
        EXPECT_EQ(check.num_Frames(), before.num_Frames());
    }
    if (kind.readOnly)
        QFile::setPermissions(s_data->file(QStringLiteral("sweep_%1.%2").arg(QLatin1String(kind.name),
                                                                            QLatin1String(kind.suffix))),
                              QFile::ReadOwner | QFile::WriteOwner);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CommandSweep, ::testing::Range(0, kindCount()), [](const auto &info) {
    static const DvSource none;
    return std::string(kinds(none)[size_t(info.param)].name);
});
