#pragma once
// The capture station's side of the control box: input 0 the remote start contact (armed by
// input 1), input 2 the start button, input 5 the capture switch, output 0 the LED that follows
// the contact. Changes within 5000 ms of the window's load or of the box's attach are ignored.
// A change that arrives while another is being handled (a message box is open) is queued and
// handled after it, in arrival order, never dropped; after each handler the arm and capture
// switches are compared with the box's present state, so the station never acts on a stale level.
// The capture switch's last handled level is kept apart from the box's present level: after an
// attach and when a quiet time ends, a switch moved meanwhile starts or ends the segment.
#include "platform/control_box.h"

#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace station {

class CaptureStation;

enum class BoxStatusColour { SystemColour, Blue, Green, Black };

// `Command_phidget`, the small status button.
struct BoxStatus {
    BoxStatusColour colour = BoxStatusColour::SystemColour;
    QString toolTip = QStringLiteral("Control box not attached");
};

// What `Display_Control_Box` shows on the test panel "Control Box validation".
struct BoxPanelView {
    QString attachedText; // "Box attached" / "Box not attached"
    bool remoteOn = false;  // input 0: `Label_remote` red, else green
    bool armOn = false;     // input 1: `Shape_on`(0) shown, else `Shape_off`(0)
    bool captureOn = false; // input 5: `Shape_on`(1) shown, else `Shape_off`(1)
    bool buttonOn = false;  // input 2: `Shape_Button`(0) red, else green
    bool ledLit = false;    // `Picture_LED` yellow, else grey
};

class ControlBoxHandler : private platform::ControlBoxListener {
public:
    static constexpr int32_t kQuietMs = 5000;
    static constexpr size_t kMaxQueued = 1024;

    explicit ControlBoxHandler(CaptureStation &station);
    ~ControlBoxHandler();

    // Window load: records m_Load_Mill, takes the box and opens it (its events follow).
    void Open(std::unique_ptr<platform::ControlBox> box);
    platform::ControlBox *box() const { return m_box.get(); }
    void Close();

    void obj_phidget_OnInputChange(int index, bool state);
    void obj_phidget_OnAttach();
    void obj_phidget_OnDetach();
    void Update_Control_Box_Led();
    void Set_Phidget_State(int index, bool state);
    // Each activation: warns when the capture switch is on.
    void Check_Capture_Switch();
    // The quiet-time timer's end: a capture switch moved during the quiet time is acted on now.
    void Quiet_Time_Ended();
    bool quietTimerActive() const;
    void Handle_start_mouseup(int) {}
    void Check_Control_Box_Active() {}

    // ---- the test panel
    // "Test Control Box": toggles the panel; while it shows, inputs only refresh it.
    void Test_Control_Box_Click();
    bool testPanelVisible() const { return m_testPanelVisible; }
    BoxPanelView Display_Control_Box();
    const BoxPanelView &panelView() const { return m_view; }
    // Mouse held on `Picture_LED` lights the box's LED.
    void setLedPressed(bool pressed);
    // Lights or darkens output 0 for the LED picture; true when it is lit.
    bool Draw_LED();

    const BoxStatus &status() const { return m_status; }
    bool armedContactState() const { return m_Armed_Contact_State; }

    std::function<void()> onStatusChanged;     // the status button
    std::function<void()> onPanelChanged;      // the test panel (shown or refreshed)

private:
    // The box's events.
    void OnAttach() override { obj_phidget_OnAttach(); }
    void OnDetach() override { obj_phidget_OnDetach(); }
    void OnInputChange(int index, bool state) override { obj_phidget_OnInputChange(index, state); }

    struct Change {
        int index;
        bool state;
    };
    void handle(const Change &c, bool inQuietTime = false);
    void compareCaptureSwitch(const QString &when, bool inQuietTime);
    // The arm switch moved in a quiet time is taken as it stands, against the contact's level then.
    void takeQuietTimeArm(bool contactBefore);
    void act(const Change &c);
    void reconcileLevels();
    bool quiet(uint32_t now) const;
    void setStatus(BoxStatusColour colour, const QString &toolTip);
    void refreshPanel();

    CaptureStation &m_station;
    std::unique_ptr<platform::ControlBox> m_box;
    uint32_t m_Load_Mill = 0;
    std::optional<uint32_t> m_Attach_Mill;
    bool m_Armed_Contact_State = false;
    bool m_In_Input_Change = false;
    bool m_quietChanges = false; // a change was ignored in a quiet time
    bool m_attachedBefore = false; // the first attach after Open takes the switch as it stands
    bool m_LED_Pressed = false;
    bool m_testPanelVisible = false;
    std::deque<Change> m_queue;
    // The level of each input as the handler last saw it (acted on or ignored).
    std::array<bool, platform::ControlBox::kInputs> m_seen{};
    std::unique_ptr<QTimer> m_quietTimer;
    BoxStatus m_status;
    BoxPanelView m_view;
};

} // namespace station
