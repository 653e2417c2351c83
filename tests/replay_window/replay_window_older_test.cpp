// Older DV-based recordings (.dv, .kx1, .kx2, .sdv, DV in .avi) opened, shown and stepped in the replay window.
#include "replay_window_fixture.h"

#include "common/error_handler.h"
#include "replay/older_recordings.h"
#include "tests/videofile/legacy_fixtures.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

// Remembers the filter the open dialog was given.
class FilterRecordingDialogs : public platform::ScriptedDialogs {
public:
    QString lastFilter;

protected:
    // The call still goes on to the scripted answers, so the class can replace the plain scripted
    // dialogs without changing how a test answers.
    QString askOpenFile(const QString &caption, const QString &folder, const QString &filter) override
    {
        lastFilter = filter;
        return ScriptedDialogs::askOpenFile(caption, folder, filter);
    }
};

struct Rgb {
    int r, g, b;
};
// Green is 0, 128, 0 because the colour name given to ffmpeg means half-strength green, not full
// 255.
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 128, 0}, kBlue{0, 0, 255};

} // namespace

// Adds one ready DV frame each of red, green and blue to the window fixture. The tests join these
// frames into files of the older formats and recognise a frame again by its colour.
class OlderRecordingsWindow : public ReplayWindowTest {
protected:
    void SetUp() override
    {
        ReplayWindowTest::SetUp();
        // The order is relied on: pal[0] is red, pal[1] green and pal[2] blue.
        for (const char *c : {"red", "green", "blue"}) {
            pal.push_back(legacy_fixtures::makeColourDvFrame(s_data->path(), 25, QString::fromLatin1(c)));
            // A 25 fps DV frame is always 12 sequences of 12000 bytes, so any other size means
            // that the encoder failed. A fatal failure in SetUp also keeps the test body from
            // running on missing frames.
            ASSERT_EQ(pal.back().size(), 144000) << "ffmpeg could not make the DV fixture";
        }
    }
    QString put(const QString &name, const QByteArray &bytes)
    {
        const QString path = s_data->file(name);
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(legacy_fixtures::writeFile(path, bytes));
        return path;
    }
    // The picture's colour away from goal line and lane marks.
    bool shows(const Rgb &c) const
    {
        // The point lies a fifth of the way in from the left and the top, so it follows the size
        // of the picture: 720 by 576 is sampled at 144, 115.
        const QImage &image = window().Picture_large().image();
        return near(image.pixel(image.width() / 5, image.height() / 5), c.r, c.g, c.b);
    }
    std::vector<QByteArray> pal;
};

TEST_F(OlderRecordingsWindow, OpenDialogOffersOlderRecordingsAndOpensOne)
{
    const QString path = put(QStringLiteral("Old Heat.dv"), pal[0] + pal[1] + pal[2]);
    FilterRecordingDialogs recording;
    recording.addAnswer(QStringLiteral("open:") + path);
    // The local dialogs are put in only for this one command. They go out again straight after it,
    // before any check can leave the test and destroy them while they are still installed.
    platform::setDialogs(&recording);
    window().findChild<QAction *>(QStringLiteral("item_open"))->trigger();
    platform::setDialogs(&m_dialogs);
    EXPECT_TRUE(recording.unexpectedQuestions().isEmpty());
    EXPECT_EQ(recording.lastFilter, replay::openDialogFilter());
    // The file dialog preselects the first filter, so the current format has to come before the
    // older ones.
    EXPECT_TRUE(recording.lastFilter.startsWith(QStringLiteral("Strivela Files (*.kx3)")));
    for (const char *pattern : {"*.kx1", "*.kx2", "*.dv", "*.sdv", "*.avi"})
        EXPECT_TRUE(recording.lastFilter.contains(QString::fromLatin1(pattern))) << pattern;
    ASSERT_TRUE(obj_KX3_Player().File_open());
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Strivela Video Replay Old Heat.dv"));
    EXPECT_TRUE(shows(kRed));
}

TEST_F(OlderRecordingsWindow, EachFormatShowsAndStepsItsFirstStream)
{
    // Frames are stored frame by frame, streams side by side: with two streams
    // and frames red, green, blue, ... stream 1 holds red, blue, green.
    const std::vector<QByteArray> three = {pal[0], pal[1], pal[2]};
    struct Case {
        QString name;
        QByteArray bytes;
        // The colours that frames 1 to 3 of the first stream must show.
        Rgb frame[3];
    };
    // The three colours repeat in storage as red green, blue red, green blue. Stream 1 takes
    // places 0, 2 and 4, which modulo 3 are 0, 2 and 1: red, blue, green. A reader that ignored
    // the second stream would show green at frame 2.
    const Case cases[] = {
        {QStringLiteral("plain.dv"), pal[0] + pal[1] + pal[2], {kRed, kGreen, kBlue}},
        {QStringLiteral("one.kx1"), legacy_fixtures::makeKxv1(three, 1, 3), {kRed, kGreen, kBlue}},
        {QStringLiteral("two.kx2"), legacy_fixtures::makeKxv1(three, 2, 3), {kRed, kBlue, kGreen}},
        {QStringLiteral("two.sdv"), legacy_fixtures::makeSdv(three, 2, 3, 1, false), {kRed, kBlue, kGreen}},
        {QStringLiteral("film.avi"), legacy_fixtures::wrapInAvi(s_data->path(), pal[0] + pal[1] + pal[2]),
         {kRed, kGreen, kBlue}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        window().Handle_Open_File(put(c.name, c.bytes));
        ASSERT_TRUE(obj_KX3_Player().File_open());
        EXPECT_EQ(obj_KX3_Player().num_Frames(), 3);
        EXPECT_EQ(labelNamed("Lbl_Frame_size")->text(), QStringLiteral("720*576"));
        EXPECT_TRUE(window().fieldMode());
        // Three interlaced frames give two slider positions each.
        EXPECT_EQ(window().sliderMaximum(), 6);
        EXPECT_EQ(window().Lbl_frameno().text(), QStringLiteral("0001"));
        EXPECT_TRUE(shows(c.frame[0]));

        // Field by field with the keys: fields 2n-1 and 2n are frame n... field 3 starts frame 2.
        window().Slider_play().setFocus();
        // From position 1 two presses lead to position 3. Position p belongs to frame (p + 1) / 2,
        // so 3 gives frame 2 and 6 gives frame 3.
        QTest::keyClick(&window().Slider_play(), Qt::Key_Right);
        QTest::keyClick(&window().Slider_play(), Qt::Key_Right);
        EXPECT_EQ(window().Lbl_frameno().text(), QStringLiteral("0003"));
        EXPECT_EQ(obj_KX3_Player().KX3_Displayed_Frame(), 2);
        EXPECT_TRUE(shows(c.frame[1]));
        QTest::keyClick(&window().Slider_play(), Qt::Key_End);
        EXPECT_EQ(window().Lbl_frameno().text(), QStringLiteral("0006"));
        EXPECT_EQ(obj_KX3_Player().KX3_Displayed_Frame(), 3);
        EXPECT_TRUE(shows(c.frame[2]));
        // Going back to the start checks backward seeking, and gives the playback below the whole
        // recording to run through.
        QTest::keyClick(&window().Slider_play(), Qt::Key_Home);
        EXPECT_TRUE(shows(c.frame[0]));

        // Playback from the start ends on the last frame.
        window().Cmd_play().click();
        // No wait is needed, because the click returns only when playback has ended.
        EXPECT_EQ(window().sliderValue(), 6);
        EXPECT_TRUE(shows(c.frame[2]));
        // Closed here so that the next format opens into a window without a recording.
        window().Close_File();
    }
}

TEST_F(OlderRecordingsWindow, NoValuesOfTheRecordingBeforeStayWithAFileWithoutHeader)
{
    kx3synth::Options o;
    o.frames = 3;
    const QString heat = record(QStringLiteral("Heat 7.kx3"), o);
    editHeader(heat, [](Cls_XML_header &h) { h.Heat_ID(1, QStringLiteral("K2 500m")); });
    window().Handle_Open_File(heat);
    // Makes sure there is a text to be cleared; without it the empty label below would prove
    // nothing.
    ASSERT_EQ(window().Label_heatID().text(), QStringLiteral("K2 500m"));
    // Plain DV brings no heat name that could overwrite the old one, so the opening itself has to
    // empty the label.
    window().Handle_Open_File(put(QStringLiteral("bare.dv"), pal[2] + pal[2]));
    ASSERT_TRUE(obj_KX3_Player().File_open());
    EXPECT_TRUE(window().Label_heatID().text().isEmpty());
    EXPECT_TRUE(shows(kBlue));
}

TEST_F(OlderRecordingsWindow, NtscDvShowsItsOwnSize)
{
    const QByteArray frame = legacy_fixtures::makeColourDvFrame(s_data->path(), 30, QStringLiteral("blue"));
    // A 30 fps DV frame has 10 sequences of 12000 bytes instead of 12.
    ASSERT_EQ(frame.size(), 120000);
    window().Handle_Open_File(put(QStringLiteral("ntsc.dv"), frame + frame));
    ASSERT_TRUE(obj_KX3_Player().File_open());
    EXPECT_EQ(labelNamed("Lbl_Frame_size")->text(), QStringLiteral("720*480"));
    // Two frames of two fields. Counted in 25 fps frames of 144000 bytes, the 240000 bytes would
    // hold only one whole frame and the slider would end at 2.
    EXPECT_EQ(window().sliderMaximum(), 4);
    EXPECT_TRUE(shows(kBlue));
}

TEST_F(OlderRecordingsWindow, DamagedOlderRecordingsAreRefusedOrShownAsCorrupted)
{
    struct Case {
        QString name;
        QByteArray bytes;
        QString message;
    };
    // Each file is refused with exactly one message. For noise.sdv just the beginning is compared,
    // so the reason in the brackets stays open.
    const Case refused[] = {
        {QStringLiteral("tiny.dv"), QByteArray(50, '\x5a'), QStringLiteral("Corrupt file, (Invalid file length)")},
        {QStringLiteral("noise.sdv"), QByteArray(30000, '\x5a'), QStringLiteral("Corrupt file, (")},
        {QStringLiteral("short.sdv"), QByteArray(200, '\x5a'), QStringLiteral("Corrupt file, (Invalid file length)")},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name.toStdString());
        // The list of questions grows over the cases, so each case counts from where it began.
        const size_t before = m_dialogs.questions().size();
        m_dialogs.addAnswer(QStringLiteral("OK"));
        window().Handle_Open_File(put(c.name, c.bytes));
        EXPECT_FALSE(obj_KX3_Player().File_open());
        // Fatal on a wrong count, since the next line reads the last question.
        ASSERT_EQ(m_dialogs.questions().size(), before + 1);
        EXPECT_TRUE(m_dialogs.questions().back().text.startsWith(c.message)) << m_dialogs.questions().back().text.toStdString();
        EXPECT_TRUE(labelNamed("Lbl_Frame_size")->text().isEmpty());
    }
    // Plain DV has no header to check: frames that do not decode show the corrupted-frame picture.
    window().Handle_Open_File(put(QStringLiteral("noise.dv"), QByteArray(300000, '\x5a')));
    ASSERT_TRUE(obj_KX3_Player().File_open());
    // The 300000 bytes hold two whole frames at either DV frame size, so the file opens although
    // neither frame decodes.
    EXPECT_FALSE(obj_KX3_Player().Sample_valid());
    EXPECT_TRUE(shows(kBlue));
    // The last position lies in the second frame, which must be reported as invalid as well.
    QTest::keyClick(&window().Slider_play(), Qt::Key_End);
    EXPECT_FALSE(obj_KX3_Player().Sample_valid());
}

TEST_F(OlderRecordingsWindow, PropertiesAndTimingOfEveryKindRaiseNoErrorReport)
{
    std::vector<QString> reports;
    // The sink gathers the reports in the local list by reference, so it has to be taken out
    // before the list goes.
    error_handler::setReportSink([&](const QString &text, int number, const QString &location) {
        reports.push_back(QString::number(number) + u' ' + location + u' ' + text);
    });
    const std::vector<QByteArray> three = {pal[0], pal[1], pal[2]};
    const QString names[] = {
        put(QStringLiteral("plain.dv"), pal[0] + pal[1] + pal[2]),
        put(QStringLiteral("one.kx1"), legacy_fixtures::makeKxv1(three, 1, 3)),
        put(QStringLiteral("two.kx2"), legacy_fixtures::makeKxv1(three, 2, 3)),
        put(QStringLiteral("two.sdv"), legacy_fixtures::makeSdv(three, 2, 3, 1, false)),
        put(QStringLiteral("film.avi"), legacy_fixtures::wrapInAvi(s_data->path(), pal[0] + pal[1] + pal[2])),
    };
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        window().Handle_Open_File(name);
        ASSERT_TRUE(obj_KX3_Player().File_open());
        window().Slider_play().setFocus();
        // Five steps from position 1 reach 6, the second field of the last frame, so both commands
        // run where no further frame follows.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&window().Slider_play(), Qt::Key_Right);
        EXPECT_EQ(window().Lbl_frameno().text(), QStringLiteral("0006"));

        window().findChild<QAction *>(QStringLiteral("item_file_properties"))->trigger();
        // Counted after the properties command, so that only the question of the timing command is
        // measured.
        const size_t asked = m_dialogs.questions().size();
        // The answer must be queued before the trigger, because the message asks for it while the
        // command runs.
        m_dialogs.answerMessage(platform::vbOK);
        window().findChild<QAction *>(QStringLiteral("item_timing_analyze"))->trigger();
        ASSERT_EQ(m_dialogs.questions().size(), asked + 1);
        EXPECT_TRUE(m_dialogs.questions().back().text.startsWith(QStringLiteral("File timing analyze needs")));
        window().Close_File();
    }
    error_handler::setReportSink({});
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(reports.empty()) << reports.front().toStdString();
}
