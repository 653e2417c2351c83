// The camera, preview, sound and timer commands of the capture station, without its window.
#include "common/ini_access.h"
#include "capture/source_selection.h"
#include "station/station_sounds.h"
#include "tests/station/sound_recorder.h"
#include "tests/station/station_fixture.h"

using namespace station;

namespace {
// Counts how often the station asks for the preview to be shown or hidden. The installed links
// hold a pointer to this object, so it must stay in scope while commands run.
struct PreviewCalls {
    int shown = 0;
    int hidden = 0;
    void install()
    {
        links().showPreview = [this] { ++shown; };
        links().hidePreview = [this] { ++hidden; };
    }
};
} // namespace

TEST_F(StationTest, NewFileAndStartHideThePreviewUnlessAllowedWhileCapturing)
{
    PreviewCalls preview;
    preview.install();
    st->item_preview_Click();
    EXPECT_TRUE(st->videoPreviewChecked());
    EXPECT_EQ(preview.shown, 1);

    // With the preview not allowed during capture, New file hides it and clears its check mark as
    // well.
    newFile(0, QStringLiteral("1"));
    EXPECT_EQ(preview.hidden, 1);
    EXPECT_FALSE(st->videoPreviewChecked());

    // New file cleared the check, so this click turns the preview on again. The answer queued next
    // is for the warning that allowing it brings up.
    st->item_preview_Click();
    dialogs.answerMessage(platform::vbOK);
    st->item_allow_preview_Click();
    EXPECT_TRUE(st->allowPreviewWhileCapturing());
    EXPECT_EQ(messages().last(), QStringLiteral("Please be aware that video preview is CPU intensive,\r\n"
                                                "and when capturing can cause lost frames and possible timing errors!"));
    st->Handle_Start_Event(0, false);
    newFile(1, QStringLiteral("2"));
    EXPECT_EQ(preview.hidden, 1); // neither the start nor New file hid it
    EXPECT_TRUE(st->videoPreviewChecked());
    // Shows that the start took effect, so the unchanged hide count cannot come from a refused
    // command.
    EXPECT_GT(st->panel(0).m_Start_PC_Mill, 0);

    const auto asked = dialogs.questions().size();
    st->item_allow_preview_Click(); // unchecking warns no more
    EXPECT_FALSE(st->allowPreviewWhileCapturing());
    EXPECT_EQ(dialogs.questions().size(), asked);
    st->item_preview_Click(); // unchecked: the preview is hidden
    EXPECT_EQ(preview.hidden, 2);
}

TEST_F(StationTest, TimerRefreshesClockAndRunningRateOnlyWhileTheCameraRuns)
{
    // 1000 / 20 gives the 50 f/s expected below.
    frames(140); // 20 ms apart: 50 frames per second
    now = QDateTime(QDate(2020, 1, 8), QTime(14, 5, 40));
    // Frames alone leave the rate label hidden; it is the timer tick that fills it in and shows
    // it.
    EXPECT_FALSE(st->labels().runningFps.visible);
    st->Timer1_Timer();
    EXPECT_EQ(st->labels().pcTime, QStringLiteral("14:05"));
    EXPECT_TRUE(st->labels().runningFps.visible);
    EXPECT_EQ(st->labels().runningFps.text, QStringLiteral("50 f/s"));
    EXPECT_EQ(st->labels().runningFps.colour, FpsColour::Red);

    // Stopping clears and hides the rate label at once, without waiting for the next tick.
    st->Stop_Camera();
    EXPECT_FALSE(globals::g_Capturing);
    EXPECT_FALSE(st->camera()->is_Running());
    EXPECT_FALSE(st->labels().runningFps.visible);
    EXPECT_TRUE(st->labels().runningFps.text.isEmpty());
    now = now.addSecs(60);
    st->Timer1_Timer(); // the clock goes on, the rate label stays empty while stopped
    EXPECT_EQ(st->labels().pcTime, QStringLiteral("14:06"));
    EXPECT_FALSE(st->labels().runningFps.visible);

    st->Start_Camera();
    // The frames() helper steps at another pace, so the loop is written out. 110 steps hold two
    // full blocks of 50 with ten to spare, and 1000 / 40 gives 25. The clock moves before each
    // step so that the frame sees the new time.
    for (int i = 0; i < 110; ++i) { // 40 ms apart: 25 frames per second (two blocks of 50)
        clock.advance(40);
        station_test::synthetic(*st)->step(1);
    }
    st->Timer1_Timer();
    EXPECT_EQ(st->labels().runningFps.text, QStringLiteral("25 f/s"));
    EXPECT_EQ(st->labels().runningFps.colour, FpsColour::Blue);
}

TEST_F(StationTest, StopCameraEndsAHeldSegmentOnItsRecording)
{
    newFile(0, QStringLiteral("3"));
    st->Handle_Start_Event(0, false);
    st->Handle_Capture_Start(0);
    frames(6);
    // Handle_Capture_End is never called here: the segment is still open, and stopping the camera
    // has to end it.
    st->Stop_Camera();
    EXPECT_FALSE(st->capturing());
    // A separate handler reads the recording back, so the count of 6 comes from the file and not
    // from the station's own state.
    cls_VideoFile_handler f;
    f.setFile_name(st->panel(0).fileLabel);
    f.Open_RGB_File();
    EXPECT_EQ(f.KX3_Num_fields(), 6);
    f.Close_File();
}

TEST_F(StationTest, TcpStatusLabelChangesOnlyWhileTheStartLinkIsSwitchedOn)
{
    bool active = false;
    // Captured by reference, so changing the variable switches the link on or off without
    // installing it again.
    links().startLinkActive = [&] { return active; };
    links().startLinkStateText = [] { return QStringLiteral("Listening"); };
    st->Timer1_Timer();
    EXPECT_TRUE(st->labels().tcpStatus.isEmpty());
    active = true;
    st->Timer1_Timer();
    EXPECT_EQ(st->labels().tcpStatus, QStringLiteral("Listening"));
    active = false;
    links().startLinkStateText = [] { return QStringLiteral("Closed"); };
    // Called directly, without the timer. The link is off, so the new text "Closed" is not taken
    // over and the last one stays.
    st->Update_TCP_Status();
    EXPECT_EQ(st->labels().tcpStatus, QStringLiteral("Listening"));
}

TEST_F(StationTest, RingAndFailPlayTheirOwnSoundsWithoutWaiting)
{
    SoundRecorder sound;
    st->Do_Ring();
    st->Do_Fail();
    ASSERT_EQ(sound.played.size(), 2u);
    EXPECT_EQ(sound.played[0].wav, st->ringSound());
    EXPECT_EQ(sound.played[1].wav, st->failSound());
    EXPECT_FALSE(sound.played[0].wait);
    EXPECT_FALSE(sound.played[1].wait);
    // Without this, one sound loaded for both commands would pass the comparisons above.
    EXPECT_NE(st->ringSound(), st->failSound());
    // The program's resources "RINGTONE" and "FAIL".
    EXPECT_EQ(st->ringSound(), station::Load_Custom_Sound(QStringLiteral("RINGTONE")));
    EXPECT_EQ(st->failSound(), station::Load_Custom_Sound(QStringLiteral("FAIL")));
    EXPECT_FALSE(st->ringSound().isEmpty());
    const QByteArray ring = st->ringSound();
    st->Load_Sounds(); // loaded once
    // Compares addresses, not contents: a second load would give equal bytes in another buffer.
    // The copy in ring shares the first buffer and keeps it alive, so its address cannot be used
    // again by a new one.
    EXPECT_EQ(st->ringSound().constData(), ring.constData());
}

TEST_F(StationTest, PauseCameraPausesAndResumesTheCamera)
{
    st->Pause_Camera(true);
    // The station's flag and the camera's state are checked separately, since one could change
    // without the other.
    EXPECT_TRUE(st->cameraPaused());
    EXPECT_TRUE(st->camera()->is_Paused());
    st->Pause_Camera(false);
    EXPECT_FALSE(st->cameraPaused());
    EXPECT_FALSE(st->camera()->is_Paused());
}

TEST_F(StationTest, FoundFriendlyLooksForTheSavedSourceName)
{
    Write_INI(source_selection::kSection, source_selection::kFriendlyNameKey,
              platform::SyntheticCamera::kFriendlyName, globals::g_INI_Path);
    EXPECT_TRUE(st->Found_Friendly());
    Write_INI(source_selection::kSection, source_selection::kFriendlyNameKey, QStringLiteral("Other camera"),
              globals::g_INI_Path);
    EXPECT_FALSE(st->Found_Friendly());
    // This station is only constructed, with no camera set up or started, and the lookup must
    // still return false.
    CaptureStation none;
    EXPECT_FALSE(none.Found_Friendly());
}

TEST_F(StationTest, ASavedSourceNotFoundOpensTheSourceWindowUnlessItWasJustCancelled)
{
    struct Case {
        bool cancelled;
        int sourceWindows;
        QStringList messages;
    };
    // The saved source fails to select in both cases. Not cancelled gives one source window and no
    // message; just cancelled gives no window and one message.
    const Case cases[] = {{false, 1, {}}, {true, 0, {QStringLiteral("No video source selected!")}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cancelled);
        // The dialogs keep their questions through the whole loop, so only those added by this
        // case are compared.
        const qsizetype before = messages().size();
        int sourceWindows = 0;
        links().selectSavedSource = [](cls_Capture_HDMI &) { return false; };
        links().showSourceWindow = [&] { ++sourceWindows; };
        links().sourceWindowCancelled = [&] { return c.cancelled; };
        EXPECT_FALSE(st->Set_Source_and_Property());
        EXPECT_EQ(sourceWindows, c.sourceWindows);
        EXPECT_EQ(messages().mid(before), c.messages);
    }
}

TEST_F(StationTest, AnActivationThatStartsTheCameraArrangesTheMarathonWindowsForTheMode)
{
    struct Case {
        const char *savedFormat;
        bool marathon;
        std::vector<bool> calls;
    };
    // With "-1" saved the windows are left alone even in marathon mode. With "1" exactly one call
    // is expected, and it carries the current mode.
    const Case cases[] = {{"-1", true, {}}, {"1", false, {false}}, {"1", true, {true}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.savedFormat);
        std::vector<bool> calls;
        links().arrangeMarathonWindows = [&](bool marathon) { calls.push_back(marathon); };
        globals::m_saved_Video_prop_num = QString::fromLatin1(c.savedFormat);
        globals::g_Marathon_Mode = c.marathon;
        st->Activate();
        EXPECT_EQ(calls, c.calls);
    }
    // The mode is a global that outlives the station, so it is put back for later tests.
    globals::g_Marathon_Mode = false;
}

TEST_F(StationTest, RestartCameraPutsABareCameraInPlaceAndTheFrameCountRunsOn)
{
    frames(5);
    const int32_t before = st->frameEvents();
    // The name must be set before the restart, or finding it empty afterwards would prove nothing.
    ASSERT_EQ(st->camera()->ID_string(), QStringLiteral("obj_Capture_HDMI"));
    st->Restart_Camera();
    ASSERT_NE(st->camera(), nullptr);
    EXPECT_TRUE(st->camera()->ID_string().isEmpty()); // a new object: no name, crop or source given
    // A count kept by the replaced camera would fall below the five frames already seen. "At
    // least" leaves room for frames that arrive during the restart.
    EXPECT_GE(st->frameEvents(), before);
}
