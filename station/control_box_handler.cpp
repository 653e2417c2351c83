/*
 * Turns the input changes of a control box into start and capture commands for the station, and
 * keeps status, LED and test panel up to date. A change goes through a queue to handle(), which
 * skips it during a quiet time after opening or attaching and otherwise passes it to act(). m_seen
 * holds the level last handled for each input; attach, the end of the quiet time and the emptied
 * queue compare the box with it to catch what was missed. m_In_Input_Change keeps handling to one
 * change at a time. Open() must come first, and Close() drops the box and its queue.
 */
#include "station/control_box_handler.h"

#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/trace.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "station/capture_station.h"
#include "station/station_links.h"
#include "station/station_trap.h"

#include <QApplication>
#include <QTimer>

namespace station {

namespace {
const QString kVersionNeeded = QStringLiteral("2.1.8");
constexpr int kContact = 0, kArm = 1, kStartButton = 2, kCaptureSwitch = 5;

QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
} // namespace

ControlBoxHandler::ControlBoxHandler(CaptureStation &station) : m_station(station)
{
    // The timer is its own context and is owned here, so it cannot fire into a handler that is
    // gone.
    m_quietTimer = std::make_unique<QTimer>();
    m_quietTimer->setSingleShot(true);
    QObject::connect(m_quietTimer.get(), &QTimer::timeout, m_quietTimer.get(), [this] { Quiet_Time_Ended(); });
}

ControlBoxHandler::~ControlBoxHandler() { Close(); }

void ControlBoxHandler::Open(std::unique_ptr<platform::ControlBox> box)
{
    // An earlier box is released first, so its queued changes cannot act on the new one.
    Close();
    m_Load_Mill = platform::timeGetTime();
    m_quietTimer->start(kQuietMs);
    // Makes the first attach take over the capture switch as well; later attaches leave its old
    // level for comparison.
    m_attachedBefore = false;
    Trace_Line(QStringLiteral("Before Set obj_Phidget = New PhidgetInterfaceKit"));
    m_box = std::move(box);
    if (!m_box)
        return;
    // Set before open(), so that an attach reported from inside that call is received.
    m_box->setListener(this);
    m_box->open();
    globals::g_Control_Box_Opened = true;
    Trace_Line(QStringLiteral("After obj_Phidget.Open"));
}

void ControlBoxHandler::Close()
{
    if (!m_box)
        return;
    Trace_Line(QStringLiteral("*Form_QueryUnload obj_phidget = Nothing"));
    m_box->setListener(nullptr);
    m_box.reset();
    m_queue.clear();
    m_quietTimer->stop();
}

bool ControlBoxHandler::quietTimerActive() const
{
    return m_quietTimer->isActive();
}

// Two spans count, one from Open() and one from the latest attach, and either keeps the box quiet.
// If kQuietMs were 3000, opening at 1000 and attaching at 2500 would keep it quiet until 5500.
bool ControlBoxHandler::quiet(uint32_t now) const
{
    if (platform::elapsedMs(m_Load_Mill, now) < kQuietMs)
        return true;
    return m_Attach_Mill && platform::elapsedMs(*m_Attach_Mill, now) < kQuietMs;
}

// ---------------------------------------------------------------- input changes

void ControlBoxHandler::obj_phidget_OnInputChange(int index, bool state)
{
    if (globals::g_Exiting || index < 0 || index >= platform::ControlBox::kInputs)
        return;
    if (m_queue.size() >= kMaxQueued) {
        // Only a box gone wild gets here; the levels are put right by the reconciliation.
        Write_Event_Log(QStringLiteral("Control box: input change dropped, queue full, index = ") +
                        QString::number(index));
    } else {
        m_queue.push_back({index, state});
    }
    // A handler can show a message box, and a change that arrives meanwhile enters here again. It
    // stays in the queue for the loop of the outer call, which keeps the changes in order.
    if (m_In_Input_Change) {
        Trace_Items("*obj_phidget_OnInputChange queued, index = ", index, " NewState = ", boolText(state));
        return;
    }
    m_In_Input_Change = true;
    while (!m_queue.empty()) {
        const Change c = m_queue.front();
        m_queue.pop_front();
        handle(c);
        // Compared once nothing is waiting, because a queued change may yet explain a difference.
        // Handling a difference can add new changes, and the loop then goes on.
        if (m_queue.empty())
            reconcileLevels();
    }
    m_In_Input_Change = false;
}

void ControlBoxHandler::reconcileLevels()
{
    if (!m_box || !m_box->attached() || globals::g_Exiting)
        return;
    // The contact and the start button are left out, since handling them from a comparison could
    // issue a start.
    for (int i : {kArm, kCaptureSwitch}) {
        const bool present = m_box->inputState(i);
        if (present != m_seen.at(size_t(i))) {
            Trace_Items("*obj_phidget_OnInputChange reconciled, index = ", i);
            handle({i, present});
        }
    }
}

void ControlBoxHandler::handle(const Change &c, bool inQuietTime)
{
    Trace_Items("*obj_phidget_OnInputChange, index = ", c.index, " NewState = ", boolText(c.state),
                " p_Phidget_Attached = ", boolText(globals::p_Phidget_Attached));
    try {
        // Ignored in a quiet time: the level stays unhandled, and the quiet time's end looks again.
        if (!inQuietTime && quiet(platform::timeGetTime())) {
            m_quietChanges = true;
            return;
        }
        // The first change after a quiet time finds the arm as the quiet time left it; the contact
        // stood then where this change took it from.
        if (m_quietChanges)
            takeQuietTimeArm(c.index == kContact ? !c.state : m_seen.at(kContact));
        // Recorded before acting, so a comparison made later sees this level as dealt with, even
        // if the action throws.
        m_seen.at(size_t(c.index)) = c.state;
        // With the test panel open the levels are shown and recorded but give the station no
        // command.
        if (m_testPanelVisible) {
            Display_Control_Box();
            return;
        }
        if (m_box && m_box->attached())
            globals::p_Phidget_Attached = true;
        act(c);
    } catch (const KxvError &e) {
        if (!globals::g_Compiled)
            throw;
        KXV_Error_Handler(e, 10, QStringLiteral("obj_Phidget_OnInputChange of Form Frm_capture_multi_file"));
    }
    Trace_Items("*obj_phidget_OnInputChange end , index = ", c.index);
}

void ControlBoxHandler::act(const Change &c)
{
    switch (c.index) {
    case kContact: {
        // The contact and the arm switch as the box shows them now: a change made in a quiet time
        // counts as well as any other.
        const bool contact = m_box ? m_box->inputState(kContact) : c.state;
        const bool armed = m_box ? m_box->inputState(kArm) : m_seen.at(kArm);
        // A start needs the contact to differ from its state at arming. Armed with it open
        // (false), closing it gives true == !false and starts; armed with it closed, opening it
        // starts.
        if (contact == !m_Armed_Contact_State && armed)
            m_station.Handle_Start_Event(m_station.activeStartHeat(), false);
        if (m_box)
            Set_Phidget_State(0, m_box->inputState(kContact));
        break;
    }
    case kArm:
        // Disarming leaves the stored contact state alone; it matters just while the arm switch is
        // on.
        if (c.state)
            m_Armed_Contact_State = m_box ? m_box->inputState(kContact) : m_seen.at(kContact);
        break;
    case kStartButton:
        // In marathon mode a press starts through the link, provided the heat window is visible,
        // and a release does nothing. Otherwise a release matters too and goes to
        // Handle_start_mouseup().
        if (globals::g_Marathon_Mode) {
            const StationLinks &l = links();
            if (c.state && l.marathonHeatWindowVisible && l.marathonHeatWindowVisible() && l.startFromBox)
                l.startFromBox();
        } else if (c.state) {
            m_station.Handle_Start_Event(m_station.activeStartHeat(), false);
        } else {
            Handle_start_mouseup(m_station.activeStartHeat());
        }
        break;
    case kCaptureSwitch:
        if (c.state)
            m_station.Handle_Capture_Start(m_station.activeCaptureHeat());
        else
            m_station.Handle_Capture_End(m_station.activeCaptureHeat());
        break;
    default:
        break;
    }
}

void ControlBoxHandler::Quiet_Time_Ended()
{
    if (!m_box || globals::g_Exiting)
        return;
    const uint32_t now = platform::timeGetTime();
    if (quiet(now)) { // a later attach moved the end
        // The later of the two ends counts. With 3000 for kQuietMs, opening at 1000 and attaching
        // at 2500, they are 4000 and 5500, so at 4000 the timer gets another 1500 ms.
        uint32_t end = m_Load_Mill + uint32_t(kQuietMs);
        if (m_Attach_Mill && platform::elapsedMs(end, *m_Attach_Mill + uint32_t(kQuietMs)) > 0)
            end = *m_Attach_Mill + uint32_t(kQuietMs);
        // At least 1 ms, so an end reached in the meantime does not give a zero or negative
        // interval.
        m_quietTimer->start(std::max<int32_t>(1, platform::elapsedMs(now, end)));
        return;
    }
    // While a handler runs, m_quietChanges stays set and the next handled change takes over the
    // arm instead.
    if (m_quietChanges && m_box && m_box->attached() && !m_In_Input_Change)
        takeQuietTimeArm(m_box->inputState(kContact));
    compareCaptureSwitch(QStringLiteral("at the end of the quiet time"), false);
}

// Takes over an arm switch moved in the quiet time. The caller gives the contact level from before
// the current change: if the contact has just closed, that is open, so act() still sees a
// difference and starts.
void ControlBoxHandler::takeQuietTimeArm(bool contactBefore)
{
    // Cleared ahead of the checks, so one quiet time leads to one attempt.
    m_quietChanges = false;
    if (!m_box || !m_box->attached() || m_testPanelVisible)
        return;
    m_seen.at(kContact) = contactBefore;
    const bool arm = m_box->inputState(kArm);
    if (arm == m_seen.at(kArm))
        return;
    m_seen.at(kArm) = arm;
    if (arm)
        m_Armed_Contact_State = contactBefore;
    Write_Event_Log(QStringLiteral("Control box: arm switch ") + (arm ? QStringLiteral("on") : QStringLiteral("off")) +
                    QStringLiteral(" in the quiet time") +
                    (arm ? QStringLiteral(", armed with the contact ") +
                               (contactBefore ? QStringLiteral("closed") : QStringLiteral("open"))
                         : QString()));
}

void ControlBoxHandler::compareCaptureSwitch(const QString &when, bool inQuietTime)
{
    if (!m_box || !m_box->attached() || m_testPanelVisible)
        return;
    if (m_In_Input_Change) {
        // A handler is running (a message box is open): its end compares the levels.
        return;
    }
    const bool present = m_box->inputState(kCaptureSwitch);
    if (present == m_seen.at(kCaptureSwitch))
        return;
    // Only a change the segment has not followed yet is acted on.
    if (present == m_station.capturing()) {
        m_seen.at(kCaptureSwitch) = present;
        return;
    }
    Write_Event_Log(QStringLiteral("Control box: capture switch ") + (present ? QStringLiteral("on") : QStringLiteral("off")) +
                    QStringLiteral(" ") + when + QStringLiteral(", capture segment ") +
                    (present ? QStringLiteral("started") : QStringLiteral("ended")));
    // The flag makes changes that arrive during this call wait in the queue, and the loop below
    // works them off.
    m_In_Input_Change = true;
    handle({kCaptureSwitch, present}, inQuietTime);
    while (!m_queue.empty()) {
        const Change c = m_queue.front();
        m_queue.pop_front();
        handle(c);
    }
    m_In_Input_Change = false;
}

// ---------------------------------------------------------------- attach and detach

void ControlBoxHandler::setStatus(BoxStatusColour colour, const QString &toolTip)
{
    m_status = {colour, toolTip};
    if (onStatusChanged)
        onStatusChanged();
}

void ControlBoxHandler::obj_phidget_OnAttach()
{
    if (globals::g_Exiting || !m_box)
        return;
    Trace_Line(QStringLiteral("*obj_phidget_OnAttach start"));
    try {
        // Blue with the old tool tip marks an attach in progress; Green follows once the box is
        // set up.
        setStatus(BoxStatusColour::Blue, m_status.toolTip);
        m_Attach_Mill = platform::timeGetTime();
        globals::p_Phidget_Attached = true;
        globals::g_Phidget_Serial = QString::number(m_box->serialNumber());
        globals::g_Phidget_Library_Version = m_box->libraryVersion();
        // What the box shows now is where it stands: only later changes act. The capture switch keeps
        // the level last handled: a switch moved while the box was away is acted on below.
        for (int i = 0; i < platform::ControlBox::kInputs; ++i)
            if (i != kCaptureSwitch || !m_attachedBefore)
                m_seen.at(size_t(i)) = m_box->inputState(i);
        m_attachedBefore = true;
        // The levels just read are the new baseline, so earlier quiet changes no longer matter.
        m_quietChanges = false;
        // Restarted, so the quiet time runs from this attach.
        m_quietTimer->start(kQuietMs);
        if (m_box->deviceType().contains(QStringLiteral("8/8/8"))) {
            globals::g_Phidget_Type_OK = true;
        } else {
            globals::g_Phidget_Type_OK = false;
            platform::dialogs().messageBox(QStringLiteral("Wrong Phidget hardware type detected!"), platform::vbOKOnly);
        }
        Trace_Items("*obj_phidget_OnAttach serial = ", globals::g_Phidget_Serial);
        Write_Event_Log(QStringLiteral("Control box attached, serial ") + globals::g_Phidget_Serial);
        if (m_testPanelVisible) {
            if (links().verifyControlBoxLibrary)
                links().verifyControlBoxLibrary();
            Display_Control_Box();
            Trace_Line(QStringLiteral("*obj_phidget_OnAttach CB visible exiting..."));
            return;
        }
        setStatus(BoxStatusColour::Green, QStringLiteral("Control box attached, serial ") + globals::g_Phidget_Serial);
        Trace_Line(QStringLiteral("*obj_phidget_OnAttach end"));
        Update_Control_Box_Led();
        // A segment whose switch was opened while the box was away ends now, not after the quiet time.
        if (m_station.capturing() && m_seen.at(kCaptureSwitch) && !m_box->inputState(kCaptureSwitch))
            compareCaptureSwitch(QStringLiteral("at attach"), true);
        Trace_Line(QStringLiteral("*obj_phidget_OnAttach extra end"));
    } catch (const KxvError &e) {
        if (!globals::g_Compiled)
            throw;
        KXV_Error_Handler(e, 10, QStringLiteral("obj_phidget_OnAttach of Form Frm_capture_multi_file"));
    }
}

void ControlBoxHandler::obj_phidget_OnDetach()
{
    if (globals::g_Exiting)
        return;
    Trace_Line(QStringLiteral("obj_phidget_OnDetach start"));
    trappedStep(QStringLiteral("obj_phidget_OnDetach of Form Frm_capture_multi_file"), [this] {
        // m_seen and m_box are kept, so the next attach can tell whether the capture switch moved
        // in between.
        globals::p_Phidget_Attached = false;
        globals::g_Phidget_Serial.clear();
        Write_Event_Log(QStringLiteral("Control box detached"));
        setStatus(BoxStatusColour::Black, QStringLiteral("Control box not connected"));
        if (m_testPanelVisible)
            Display_Control_Box();
        else
            Trace_Line(QStringLiteral("obj_phidget_OnDetach end"));
    });
}

void ControlBoxHandler::Update_Control_Box_Led()
{
    if (!globals::p_Phidget_Attached || globals::g_Exiting || !m_box)
        return;
    trappedStep(QStringLiteral("Update_Control_Box_Led of Form Frm_capture_multi_file"),
                [this] { Set_Phidget_State(0, m_box->inputState(kContact)); });
}

void ControlBoxHandler::Set_Phidget_State(int index, bool state)
{
    // A library version text without 2.1.8 in it means no output is written, so the LED keeps its
    // state.
    if (!globals::g_Phidget_Library_Version.contains(kVersionNeeded))
        return;
    if (!globals::p_Phidget_Attached || !m_box || !m_box->attached())
        return;
    m_box->setOutputState(index, state); // the box ignores its own failures
}

void ControlBoxHandler::Check_Capture_Switch()
{
    if (globals::p_Phidget_Attached && globals::g_Phidget_Type_OK && m_box && m_box->inputState(kCaptureSwitch)) {
        QApplication::beep();
        platform::dialogs().messageBox(QStringLiteral("NB: Capture switch is in On position!"), platform::vbOKOnly);
    }
}

// ---------------------------------------------------------------- test panel

void ControlBoxHandler::Test_Control_Box_Click()
try {
    Trace_Line(QStringLiteral("*Test control box start"));
    // While this is true, handle() and the comparisons give the station no commands.
    m_testPanelVisible = !m_testPanelVisible;
    if (m_testPanelVisible)
        Display_Control_Box();
    else
        refreshPanel();
    Trace_Line(QStringLiteral("*Test control box end"));
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("item_test_control_box_Click of Form Form_capture_multi_file"));
}

void ControlBoxHandler::refreshPanel()
{
    if (onPanelChanged)
        onPanelChanged();
}

// The view is built locally and stored when complete, so after a trapped failure while reading,
// the previous view is returned.
BoxPanelView ControlBoxHandler::Display_Control_Box()
{
    trappedStep(QStringLiteral("Display_Control_box of Form Form_capture_multi_file"), [this] {
        BoxPanelView v;
        v.attachedText =
            globals::p_Phidget_Attached ? QStringLiteral("Box attached") : QStringLiteral("Box not attached");
        if (m_box) {
            v.remoteOn = m_box->inputState(kContact);
            v.armOn = m_box->inputState(kArm);
            v.captureOn = m_box->inputState(kCaptureSwitch);
            v.buttonOn = m_box->inputState(kStartButton);
        }
        v.ledLit = Draw_LED();
        m_view = v;
        refreshPanel();
    });
    return m_view;
}

void ControlBoxHandler::setLedPressed(bool pressed)
{
    // The LED alone is worked out again; the input levels in the view stay as last read.
    m_LED_Pressed = pressed;
    m_view.ledLit = Draw_LED();
    refreshPanel();
}

bool ControlBoxHandler::Draw_LED()
{
    // The pressed button or a closed contact lights the LED. The result is returned even where
    // Set_Phidget_State() declines to write it.
    const bool lit = m_LED_Pressed || (m_box && m_box->inputState(kContact));
    trappedStep(QStringLiteral("draw_LED of Form Form_capture_multi_file"), [&] { Set_Phidget_State(0, lit); });
    return lit;
}

} // namespace station
