// The station's control box: a simulated box scripted in-process on the manual clock.
#include "common/globals.h"
#include "station/control_box_handler.h"
#include "common/error_handler.h"
#include "common/kxv_error.h"
#include "tests/station/station_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cstdlib>

using platform::SimulatedControlBox;
using station::ControlBoxHandler;

namespace {

// Input numbers as passed to setInput(). Outputs are numbered separately: outputState(0) is the
// LED and has nothing to do with the contact on input 0.
constexpr int kContact = 0, kArm = 1, kStartButton = 2, kCaptureSwitch = 5;

// Scripted answers, and something that happens while a message box is open.
class DialogsWithHook : public platform::ScriptedDialogs {
public:
    // Works once: it is given the text of the next question and is emptied before it runs, so a
    // test that needs it twice must set it again.
    std::function<void(const QString &)> whileOpen;

protected:
    // The hook runs before the base class answers, so whoever opened the box is still waiting
    // inside this call. Emptying the hook first keeps a message box that the hook itself causes
    // from running it again without end.
    int askMessageBox(const QString &text, int style, const QString &caption) override
    {
        if (auto hook = std::exchange(whileOpen, nullptr))
            hook(text);
        return ScriptedDialogs::askMessageBox(text, style, caption);
    }
};

// Each test begins with heat 0 active, the box attached and its quiet time gone by, so a change of
// an input counts at once. A test about the quiet time itself has to detach and attach again.
class ControlBoxTest : public StationTest {
protected:
    // The base fixture comes first, since the station must exist for the handler and the hooked
    // dialogs must replace those in use before. Attaching at open is switched off so that the
    // attach happens in a step of its own, after the active heat is set.
    void SetUp() override
    {
        StationTest::SetUp();
        platform::setDialogs(&hooked);
        handler = std::make_unique<ControlBoxHandler>(*st);
        auto owned = std::make_unique<SimulatedControlBox>();
        owned->setAttachAtOpen(false);
        // The plain pointer has to be taken before the move, after which the handler owns the box.
        // It can be used until the handler is destroyed in TearDown().
        box = owned.get();
        handler->Open(std::move(owned));
        st->Set_Active_heat(0);
        box->attach();
        clock.advance(ControlBoxHandler::kQuietMs);
    }
    // The handler holds a reference to the station, so it must be gone before the base class takes
    // the station down.
    void TearDown() override
    {
        handler.reset();
        StationTest::TearDown();
    }
    // The texts in the order they were asked. An empty list proves that the operator was not
    // disturbed, which several tests rely on.
    QStringList asked() const
    {
        QStringList out;
        for (const auto &q : hooked.questions())
            out << q.text;
        return out;
    }
    // Leaves heat 0 started with the button released, so that a later press is a change again. The
    // ASSERT leaves just this helper: a test calling it would run on after a failure here.
    void started()
    {
        newFile(0, QStringLiteral("5"));
        clock.advance(ControlBoxHandler::kQuietMs);
        box->setInput(kStartButton, true);
        box->setInput(kStartButton, false);
        ASSERT_GT(st->panel(0).m_Start_PC_Mill, 0);
    }

    // A log that cannot be opened gives an empty string, so a contains() check then fails as an
    // ordinary expectation.
    QString eventLog() const
    {
        QFile f(QDir(dataDir.path()).filePath(globals::kEventLogFileName));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    DialogsWithHook hooked;
    std::unique_ptr<ControlBoxHandler> handler;
    SimulatedControlBox *box = nullptr;
};

} // namespace

// The attach was already made in SetUp(), so the first half checks its results. The detach must
// take the serial number away as well as the attached flag, or a box no longer there would still
// be shown by its number.
TEST_F(ControlBoxTest, AttachSetsSerialStatusAndLed)
{
    EXPECT_TRUE(globals::p_Phidget_Attached);
    EXPECT_TRUE(globals::g_Control_Box_Opened);
    EXPECT_TRUE(globals::g_Phidget_Type_OK);
    EXPECT_EQ(globals::g_Phidget_Serial, QString::number(SimulatedControlBox::kDefaultSerial));
    EXPECT_EQ(handler->status().colour, station::BoxStatusColour::Green);
    EXPECT_GE(box->outputWrites(), 1); // the LED set at attach
    box->detach();
    EXPECT_FALSE(globals::p_Phidget_Attached);
    EXPECT_TRUE(globals::g_Phidget_Serial.isEmpty());
    EXPECT_EQ(handler->status().colour, station::BoxStatusColour::Black);
    EXPECT_EQ(handler->status().toolTip, "Control box not connected");
}

// Replugging starts a new quiet time, as the one from SetUp() is over. A press at 4999 ms is
// dropped, and the same press at 5000 ms starts the heat. The release in between is needed,
// because without it the second press would be no change of the input.
TEST_F(ControlBoxTest, QuietTimeAfterAttachIgnoresChangesUpTo4999ms)
{
    newFile(0, QStringLiteral("5"));
    box->detach();
    box->attach();
    clock.advance(4999);
    box->setInput(kStartButton, true);
    box->setInput(kStartButton, false);
    EXPECT_EQ(st->panel(0).m_Start_PC_Mill, 0);
    clock.advance(1);
    box->setInput(kStartButton, true);
    EXPECT_GT(st->panel(0).m_Start_PC_Mill, 0);
}

// The contact is open when the arm switch goes on, so closing is the move away from the armed
// state and starts the heat. Going back to open asks for nothing. The second closing is a start
// request again and gets the (m1) message, as the heat has its start already.
TEST_F(ControlBoxTest, ArmedContactStartsOnceAwayFromTheArmedState)
{
    newFile(0, QStringLiteral("5"));
    box->setInput(kArm, true); // contact open when armed
    box->setInput(kContact, true);
    EXPECT_GT(st->panel(0).m_Start_PC_Mill, 0);
    EXPECT_TRUE(box->outputState(0)); // the LED follows the contact
    box->setInput(kContact, false);
    EXPECT_FALSE(box->outputState(0));
    EXPECT_TRUE(asked().isEmpty());
    box->setInput(kContact, true);
    EXPECT_EQ(asked(), QStringList{"Heat A already started! (m1)"});
}

// The mirror case: the contact is closed when the arm switch goes on, so closed is the armed state
// and opening is what starts the heat. The handler must therefore remember the contact as it was
// at arming and not take closing as the start in general.
TEST_F(ControlBoxTest, ArmedWhileClosedStartsWhenTheContactOpens)
{
    newFile(0, QStringLiteral("5"));
    box->setInput(kContact, true); // arm off: no start, but the LED follows
    EXPECT_EQ(st->panel(0).m_Start_PC_Mill, 0);
    EXPECT_TRUE(box->outputState(0));
    box->setInput(kArm, true);
    EXPECT_TRUE(handler->armedContactState());
    box->setInput(kContact, false);
    EXPECT_GT(st->panel(0).m_Start_PC_Mill, 0);
}

// The arm switch changes while changes are ignored, so the handler has to catch up on it later
// with the contact still open as the armed state. Quiet_Time_Ended() is not called here by the
// test, unlike in the case with the contact closed.
TEST_F(ControlBoxTest, ArmSwitchedOnInTheQuietTimeStartsTheHeatAtTheContactsClosing)
{
    newFile(0, QStringLiteral("5"));
    box->detach();
    box->attach();
    clock.advance(1000);
    box->setInput(kArm, true); // in the quiet time after the attach
    clock.advance(ControlBoxHandler::kQuietMs);
    // Read before the input changes, so that the start time is measured against the moment of
    // closing.
    const uint32_t closing = clock.nowMs();
    box->setInput(kContact, true);
    ASSERT_GT(st->panel(0).m_Start_PC_Mill, 0);
    // At the closing, within one debounce time of the box (20 ms), not when the contact opens.
    EXPECT_LE(std::abs(platform::elapsedMs(closing, uint32_t(st->panel(0).m_Start_PC_Mill))), 20);
    clock.advance(2200);
    // Had closed been taken as the armed state, this opening would be the start. With the heat
    // already started it would bring up the (m1) message, which the empty list rules out.
    box->setInput(kContact, false);
    EXPECT_TRUE(asked().isEmpty()) << asked().join('|').toStdString(); // no second start request
}

// The reverse of the case before: the box is armed at the attach and disarmed while changes are
// ignored. Keeping the arm state read at the attach would make the closing contact start a heat
// nobody armed.
TEST_F(ControlBoxTest, ArmSwitchedOffInTheQuietTimeStartsNothing)
{
    newFile(0, QStringLiteral("5"));
    box->setInput(kArm, true);
    box->detach();
    box->attach(); // armed as it attaches
    clock.advance(1000);
    box->setInput(kArm, false); // the box reads inputs 00000000
    clock.advance(ControlBoxHandler::kQuietMs);
    box->setInput(kContact, true);
    EXPECT_EQ(st->panel(0).m_Start_PC_Mill, 0);
    EXPECT_TRUE(box->outputState(0)); // the LED still follows the contact
}

// With the contact closed before the arm switch goes on, the end of the quiet time must take
// closed as the armed state. That step alone must not start the heat; the opening afterwards does.
TEST_F(ControlBoxTest, ArmedInTheQuietTimeWithTheContactClosedStartsWhenItOpens)
{
    newFile(0, QStringLiteral("5"));
    box->detach();
    box->attach();
    clock.advance(1000);
    box->setInput(kContact, true); // a normally closed contact
    box->setInput(kArm, true);
    clock.advance(ControlBoxHandler::kQuietMs);
    handler->Quiet_Time_Ended();
    EXPECT_TRUE(handler->armedContactState());
    EXPECT_TRUE(eventLog().contains("Control box: arm switch on in the quiet time, armed with the contact closed"))
        << eventLog().toStdString();
    EXPECT_EQ(st->panel(0).m_Start_PC_Mill, 0);
    box->setInput(kContact, false);
    EXPECT_GT(st->panel(0).m_Start_PC_Mill, 0);
}

// Closing the switch begins the segment and opening it ends it, so the ten frames between them are
// the ones written and the panel counts one segment.
TEST_F(ControlBoxTest, CaptureSwitchMakesOneSegment)
{
    started();
    box->setInput(kCaptureSwitch, true);
    EXPECT_TRUE(st->capturing());
    frames(10);
    box->setInput(kCaptureSwitch, false);
    EXPECT_FALSE(st->capturing());
    EXPECT_EQ(st->panel(0).segments, 1);
    EXPECT_EQ(st->framesWritten(), 10);
}

// The single expected text shows that opening the switch after a refused closing adds no second
// message. The ten frames in between must not reach the recording either.
TEST_F(ControlBoxTest, CaptureSwitchWhileTheReplayIsShownIsRefusedOnce)
{
    started();
    station::links().replayVisible = [] { return true; };
    hooked.addAnswer(QStringLiteral("OK"));
    box->setInput(kCaptureSwitch, true);
    frames(10);
    box->setInput(kCaptureSwitch, false);
    EXPECT_FALSE(st->capturing());
    EXPECT_EQ(st->framesWritten(), 0);
    EXPECT_EQ(asked(), QStringList{QStringLiteral("Replay window shown, capture not started!")});
}

// Changes that come in while the handler waits for an answer are held back and handled once the
// box is closed, before the outer setInput() returns. Handling them at once would end the segment
// in the middle of the start request.
TEST_F(ControlBoxTest, ChangesWhileAMessageBoxIsOpenAreHandledAfterIt)
{
    started();
    box->setInput(kCaptureSwitch, true);
    frames(5);
    // The start button on a started heat opens "(m1)"; meanwhile the switch opens and the button is released.
    hooked.whileOpen = [this](const QString &) {
        box->setInput(kCaptureSwitch, false);
        box->setInput(kStartButton, false);
        EXPECT_TRUE(st->capturing()); // not yet: the message box is still open
    };
    box->setInput(kStartButton, true);
    EXPECT_FALSE(st->capturing());
    EXPECT_EQ(st->panel(0).segments, 1);
    EXPECT_EQ(asked(), QStringList{"Heat A already started! (m1)"});
}

// The first press goes to panel 2 and is refused. While that message is open the start moves to
// panel 1 and the button is pressed anew, with a release first so that it counts as a change. The
// held press must then start panel 1, and no further message may appear.
TEST_F(ControlBoxTest, AStartArrivingWhileAMessageBoxIsOpenIsNotLost)
{
    newFile(0, QStringLiteral("5"));
    newFile(1, QStringLiteral("6"));
    st->Set_Active_Heat_Start(2); // no recording: "File not initiated!"
    hooked.whileOpen = [this](const QString &) {
        st->Set_Active_Heat_Start(1);
        box->setInput(kStartButton, false);
        box->setInput(kStartButton, true);
    };
    box->setInput(kStartButton, true);
    EXPECT_EQ(asked(), QStringList{"File not initiated!"});
    EXPECT_GT(st->panel(1).m_Start_PC_Mill, 0);
}

// A detach leaves the segment running, since an unplugged cable says nothing about the switch. The
// attach reads the switch as it is now and ends the segment at once, without waiting for the quiet
// time.
TEST_F(ControlBoxTest, SwitchOpenedWhileDetachedEndsTheSegmentAtAttach)
{
    started();
    box->setInput(kCaptureSwitch, true);
    frames(3);
    box->detach();
    frames(3);
    EXPECT_TRUE(st->capturing());
    box->setInput(kCaptureSwitch, false); // no event while detached
    box->attach();
    EXPECT_FALSE(st->capturing());
    EXPECT_EQ(st->panel(0).segments, 1);
    EXPECT_TRUE(eventLog().contains("Control box: capture switch off at attach, capture segment ended"))
        << eventLog().toStdString();

    // The next heat's capture goes into its own recording, not into the first one.
    clock.advance(ControlBoxHandler::kQuietMs);
    // Taken after the first segment has ended, as the size the first recording must keep. If that
    // segment had stayed open, the four frames of the second heat would make this file grow.
    const qint64 firstSize = QFileInfo(st->panel(0).recordingPath()).size();
    newFile(1, QStringLiteral("6"));
    st->Set_Active_heat(1);
    box->setInput(kStartButton, true);
    box->setInput(kStartButton, false);
    ASSERT_GT(st->panel(1).m_Start_PC_Mill, 0);
    box->setInput(kCaptureSwitch, true);
    frames(4);
    box->setInput(kCaptureSwitch, false);
    EXPECT_EQ(st->panel(1).segments, 1);
    // Four, although heat 0 had frames written before: the count belongs to the new capture.
    EXPECT_EQ(st->framesWritten(), 4);
    EXPECT_EQ(QFileInfo(st->panel(0).recordingPath()).size(), firstSize);
}

// The attach sees the switch open, and the closing at 1000 ms is ignored as an event. The call at
// 4000 ms comes too early and must leave the timer running; the one at 5000 ms finds the switch
// closed and begins the segment. Frames count from there, so five are written.
TEST_F(ControlBoxTest, SwitchClosedInTheQuietTimeStartsTheSegmentWhenItEnds)
{
    started();
    box->detach();
    box->attach();
    EXPECT_TRUE(handler->quietTimerActive());
    clock.advance(1000);
    box->setInput(kCaptureSwitch, true);
    EXPECT_FALSE(st->capturing());
    clock.advance(3000);
    handler->Quiet_Time_Ended(); // early: waits on
    EXPECT_FALSE(st->capturing());
    EXPECT_TRUE(handler->quietTimerActive());
    clock.advance(1000);
    handler->Quiet_Time_Ended();
    EXPECT_TRUE(st->capturing());
    EXPECT_TRUE(eventLog().contains("Control box: capture switch on at the end of the quiet time, capture segment started"))
        << eventLog().toStdString();
    frames(5);
    box->setInput(kCaptureSwitch, false);
    EXPECT_FALSE(st->capturing());
    EXPECT_EQ(st->framesWritten(), 5);
}

// The first replug finds the switch still closed and the segment must go on. The second finds it
// still open after the segment has ended, and must neither end it again nor begin another, so the
// count stays at one.
TEST_F(ControlBoxTest, SwitchLeftAsItWasAcrossADetachChangesNothing)
{
    started();
    // Unplugged and plugged in again, the quiet time waited out.
    const auto replug = [this] {
        box->detach();
        box->attach();
        clock.advance(ControlBoxHandler::kQuietMs);
        handler->Quiet_Time_Ended();
    };
    box->setInput(kCaptureSwitch, true);
    replug();
    EXPECT_TRUE(st->capturing());
    frames(3);
    box->setInput(kCaptureSwitch, false);
    replug();
    EXPECT_FALSE(st->capturing());
    EXPECT_EQ(st->panel(0).segments, 1);
    EXPECT_TRUE(asked().isEmpty()) << asked().join('|').toStdString();
}

// While the test panel is open, a press and a closing switch reach the view but not the station.
// The LED follows its button on the panel instead of the contact, on the real output and in the
// view alike.
TEST_F(ControlBoxTest, TestPanelOnlyShowsTheInputs)
{
    newFile(0, QStringLiteral("5"));
    handler->Test_Control_Box_Click();
    ASSERT_TRUE(handler->testPanelVisible());
    box->setInput(kStartButton, true);
    box->setInput(kCaptureSwitch, true);
    EXPECT_EQ(st->panel(0).m_Start_PC_Mill, 0);
    EXPECT_FALSE(st->capturing());
    const station::BoxPanelView &v = handler->panelView();
    EXPECT_EQ(v.attachedText, "Box attached");
    EXPECT_TRUE(v.buttonOn);
    EXPECT_TRUE(v.captureOn);
    EXPECT_FALSE(v.ledLit);
    handler->setLedPressed(true);
    EXPECT_TRUE(handler->panelView().ledLit);
    EXPECT_TRUE(box->outputState(0));
    handler->setLedPressed(false);
    EXPECT_FALSE(box->outputState(0));
    // Closing the panel does not turn the seen switch into a segment afterwards.
    handler->Test_Control_Box_Click();
    box->setInput(kArm, true);
    EXPECT_FALSE(st->capturing());
}

// The count is taken while detached, so an LED write made at either attach would show. The contact
// is then closed after the quiet time, where a newer library would light the LED; here the number
// of writes must stay as it was.
TEST_F(ControlBoxTest, WrongTypeIsToldAtEveryAttachAndOldLibraryWritesNoOutput)
{
    box->detach();
    box->setDeviceType("PhidgetInterfaceKit 0/16/16");
    box->setLibraryVersion("Phidget21 - Version 2.1.7");
    const int writes = box->outputWrites();
    box->attach();
    box->detach();
    box->attach();
    EXPECT_EQ(asked(), (QStringList{"Wrong Phidget hardware type detected!", "Wrong Phidget hardware type detected!"}));
    EXPECT_FALSE(globals::g_Phidget_Type_OK);
    clock.advance(ControlBoxHandler::kQuietMs);
    box->setInput(kContact, true);
    EXPECT_EQ(box->outputWrites(), writes);
}

TEST_F(ControlBoxTest, CaptureSwitchOnAtActivationWarns)
{
    handler->Check_Capture_Switch();
    EXPECT_TRUE(asked().isEmpty());
    box->setInput(kCaptureSwitch, true);
    // Counted after the switch is closed, because closing it without a started heat may bring a
    // message of its own. Just the one added by the check is wanted.
    const qsizetype before = asked().size();
    handler->Check_Capture_Switch();
    ASSERT_EQ(asked().size(), before + 1);
    EXPECT_EQ(asked().last(), "NB: Capture switch is in On position!");
}

// Each callback is made to throw for one action and is then cleared, so that the attach and the
// opening of the panel between them add no reports. The two location texts differ in how they
// spell the form, and both are compared letter by letter.
TEST_F(ControlBoxTest, FailuresGoToTheErrorHandlerWithTheirLocationTexts)
{
    globals::g_Compiled = true;
    QStringList reports;
    error_handler::setReportSink([&](const QString &, int, const QString &where) { reports << where; });
    const auto fail = [] { throw KxvError(5, QStringLiteral("Invalid procedure call or argument")); };

    handler->onStatusChanged = fail;
    box->detach();
    handler->onStatusChanged = nullptr;
    box->attach();
    handler->Test_Control_Box_Click(); // the panel shows (a refresh that fails)
    handler->onPanelChanged = fail;
    handler->Display_Control_Box();
    handler->onPanelChanged = nullptr;
    // The sink writes into a local list by reference, so it must be removed before the test
    // returns.
    error_handler::setReportSink({});
    EXPECT_EQ(reports, (QStringList{"obj_phidget_OnDetach of Form Frm_capture_multi_file",
                                    "Display_Control_box of Form Form_capture_multi_file"}));
}
