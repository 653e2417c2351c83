/*
 * Turns number keys, picture clicks and menu commands into judging actions. The interpret
 * functions only decide, from plain values; Slider_play_KeyDown and Picture_large_MouseDown carry
 * the decision out through Judging and the InputOps callbacks. WindowJudging ties both sides to
 * the real window: it fills the callbacks, forwards window events and remembers the lane for which
 * the result menu was opened. Clicks depend on the lane model's current lane, which must be
 * refreshed from the click point before a decision is made.
 */
#include "replay/judging_input.h"
#include "replay/place_stamp.h"

#include "common/error_trap.h"
#include "common/globals.h"
#include "platform/key_state.h"
#include "replay/attach_time.h"
#include "replay/frm_kanot_2.h"
#include "lanes/lane_model.h"
#include "replay/place_helpers.h"
#include "videofile/cls_videofile_handler.h"

#include "common/picture_box.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace judging {

namespace {
constexpr int kVkF = 70;
constexpr int kVkF1 = 112;

// A finish picture exists only for a place with a real time; position 0 means none.
void showFinishPicture(const InputOps &ops, int32_t position)
{
    // The callback is tested as well, because calling an empty std::function throws.
    if (position >= 1 && ops.moveSliderTo)
        ops.moveSliderTo(position);
}
} // namespace

std::optional<int16_t> numberOfKey(int vk)
{
    if (vk >= 48 && vk <= 57)
        return int16_t(vk - 48);
    if (vk >= 96 && vk <= 105)
        return int16_t(vk - 96);
    // One offset serves all three keys: 121 - 111 = 10 and 123 - 111 = 12. They reach the
    // two-digit numbers that a single digit key cannot give.
    if (vk >= 121 && vk <= 123)
        return int16_t(vk - 111);
    return std::nullopt;
}

// A key without a number yields the default decision, None, which tells the caller to leave the
// key to others. Alt is tested first and therefore wins when both modifiers are down.
KeyDecision interpretSliderKey(int vk, bool altDown, bool ctrlDown)
{
    const std::optional<int16_t> n = numberOfKey(vk);
    if (!n)
        return {};
    if (altDown)
        return {KeyAction::ShowLaneFinish, *n};
    if (ctrlDown)
        return {KeyAction::ShowPlaceFinish, *n};
    return {KeyAction::Attach, *n};
}

// The tests run in order of precedence: F1 overrides everything, and unlocked lanes allow dragging
// only. With locked lanes the flags are independent, so F with the left button sets both attach
// and jumpToPlace, and F with the right button both attach and openResultMenu.
ClickDecision interpretPictureClick(const ClickState &s)
{
    ClickDecision d;
    if (s.f1Down) {
        d.setTopDelimiter = true;
        return d;
    }
    if (!s.lanesLocked) {
        d.startDrag = s.button == Qt::LeftButton && s.onMarker;
        return d;
    }
    d.attach = s.fDown && s.onMarker;
    d.jumpToPlace = s.button == Qt::LeftButton && s.onMarker;
    d.openResultMenu = s.button == Qt::RightButton && s.onMarker;
    return d;
}

// The result says whether the key was a number key, not whether anything happened: it is also true
// when no finish picture could be shown.
bool Slider_play_KeyDown(Judging &judging, const InputOps &ops, int vk, Qt::KeyboardModifiers modifiers)
{
    const KeyDecision d = interpretSliderKey(vk, modifiers.testFlag(Qt::AltModifier),
                                             modifiers.testFlag(Qt::ControlModifier));
    if (d.action == KeyAction::None)
        return false;
    Run_Trapped("Slider_play_KeyDown of Form frm_kanot_2", [&] {
        switch (d.action) {
        case KeyAction::ShowLaneFinish:
            // Finish positions are looked up by place, so a lane number is first turned into its
            // place.
            showFinishPicture(ops, Go_to_Goal_field(Lane_To_Place(d.number)));
            break;
        case KeyAction::ShowPlaceFinish:
            showFinishPicture(ops, Go_to_Goal_field(d.number));
            break;
        case KeyAction::Attach:
            // Code 0 means a time is attached rather than a result code.
            judging.Attach_Time(d.number, 0, false);
            break;
        case KeyAction::None:
            break;
        }
    });
    return true;
}

// Does nothing without an open recording. The point must already be in overlay coordinates, with
// scale and stretch divided out, because it is compared with the lane markers.
void Picture_large_MouseDown(Judging &judging, LaneModel &model, const InputOps &ops, Qt::MouseButton button,
                             float px, float py, HeldKeys held)
{
    cls_VideoFile_handler &file = judging.file();
    if (!file.File_open())
        return;
    Run_Trapped("Picture_large_MouseDown of Form frm_kanot_2", [&] {
        ClickState state;
        state.button = button;
        state.f1Down = held.f1;
        // Handled before the marker search, so setting the delimiter leaves the current lane as it
        // was. Only the height of the click matters here.
        if (state.f1Down) {
            judging.Set_Top_Delimiter(py);
            return;
        }
        // Must come before currentLane is read, or the decision would use the lane of an earlier
        // click. A negative lane means that no marker was hit.
        model.Check_within_lanes(px, py);
        state.fDown = held.f;
        state.lanesLocked = file.Lanes_locked();
        state.onMarker = model.currentLane >= 0;
        const ClickDecision d = interpretPictureClick(state);
        // Copied once, so the attach and the jump below work on the same lane even if a callback
        // changes the model's current lane.
        const int16_t lane = model.currentLane;
        if (d.startDrag) {
            const Cls_lane *marker = model.lanes.find(model.currentLaneIndex);
            // The centre is kept as the starting point of the drag; it falls back to 0, 0 if the
            // marker is not found.
            g_Dragged_Lane = {lane, marker ? marker->X() : 0, marker ? marker->Y() : 0};
            return;
        }
        // The attach comes before the jump, so an F click with the left button looks up the place
        // after the new result has been handed over.
        if (d.attach)
            judging.Attach_Time(lane, 0, false);
        if (d.jumpToPlace) {
            const int16_t place = Lane_To_Place(lane);
            // A lane without a place leaves slider, focus and picture as they are.
            if (place < 1)
                return;
            showFinishPicture(ops, Go_to_Goal_field(place));
            if (ops.focusSlider)
                ops.focusSlider();
            // Comes after the slider move, so the text is drawn into the picture that is then on
            // show.
            if (ops.printPlaceString)
                ops.printPlaceString(QString::number(Lane_To_Place(lane)));
        } else if (d.openResultMenu && ops.openResultMenu) {
            ops.openResultMenu();
        }
    });
}

// ---------------------------------------------------------------- the replay window's side

namespace {

// Connects the program-wide Judging to one replay window. It is a QObject child of the window and
// is destroyed with it. The callbacks it places in judge() capture this object, so they may run
// only while it exists.
class WindowJudging : public QObject, public ReplayJudging {
public:
    explicit WindowJudging(Frm_kanot_2 &w) : QObject(&w), m_w(w)
    {
        Judging &j = judge();
        j.ops.displayedField = [this] { return m_w.displayedField(); };
        j.ops.newGraphics = [this] { m_w.New_Graphics(); };
        j.ops.showDisplayedField = [this] {
            m_w.Set_Focus();
            m_w.Slider_play_Scroll();
        };
        j.ops.showTimes = [this](const QString &elapsed, const QString &delta) {
            m_w.showElapsedTime(elapsed);
            m_w.Lbl_delta_time().setText(delta);
        };
        // Marathon_mode can throw KxvError when it reads the recording; such a recording counts as
        // not marathon, so the caller needs no handling of its own.
        j.ops.marathonRecording = [] {
            try {
                return judge().file().Marathon_mode() == QLatin1String("y");
            } catch (const KxvError &) {
                return false;
            }
        };
        j.ops.beep = [] { QApplication::beep(); };
        // The window's hook is looked up at each call, so it may be set or replaced after this
        // constructor has run. Without a hook the caller gets a null pointer.
        j.ops.resultsDisplay = [this]() -> ResultsDisplay * {
            return m_w.hooks().resultsDisplay ? m_w.hooks().resultsDisplay() : nullptr;
        };
        j.elapsed().marathonFieldShown = [this](const QString &caption, int32_t timeOfDay) {
            if (m_w.hooks().marathonFieldShown)
                m_w.hooks().marathonFieldShown(caption, timeOfDay);
        };

        m_input.moveSliderTo = [this](int32_t position) {
            m_w.setSliderValue(position);
            m_w.Set_Focus();
        };
        m_input.focusSlider = [this] { m_w.Set_Focus(); };
        m_input.printPlaceString = [this](const QString &text) { Print_Place_string(m_w.Picture_large(), text); };
        m_input.openResultMenu = [this] {
            // The menu stays open past the button's release, which clears the current lane.
            m_menuLane = laneModel().currentLane;
            m_w.Pict_lane_result().hide();
            // popup() returns at once, so the chosen entry arrives later through command() and
            // acts on m_menuLane.
            m_w.menuResult().popup(QCursor::pos());
        };
        // A QLabel has no clicked signal, so its mouse presses are caught in eventFilter.
        m_w.Lbl_delta_time().installEventFilter(this);
        m_deltaLabel = &m_w.Lbl_delta_time();
    }

    void recordingOpened(Frm_kanot_2 &) override { judge().Complete_Result_Array(); }
    void recordingClosed(Frm_kanot_2 &) override { Clear_Result_Table(judge().lanes()); }
    void clearResults(Frm_kanot_2 &) override { judge().Clear_Results(); }
    void fieldDisplayed(Frm_kanot_2 &) override { judge().Update_Frame_Time(); }
    void setDeltaReference(Frm_kanot_2 &) override { judge().Lbl_delta_time_Click(); }
    bool sliderKeyDown(Frm_kanot_2 &, int vk, Qt::KeyboardModifiers modifiers) override
    {
        return Slider_play_KeyDown(judge(), m_input, vk, modifiers);
    }
    // The result entries act on the lane remembered when the menu was opened, not on the model's
    // current lane. Times, codes and clearing all take the same path through Attach_Time and
    // differ only in the code and the plus flag.
    void command(Frm_kanot_2 &, JudgingCommand command) override
    {
        switch (command) {
        case JudgingCommand::SetTime: attachToCurrentLane(0, false); break;
        case JudgingCommand::Disqualified: attachToCurrentLane(kDisqualified, false); break;
        case JudgingCommand::DidNotFinish: attachToCurrentLane(kDidNotFinish, false); break;
        case JudgingCommand::DidNotStart: attachToCurrentLane(kDidNotStart, false); break;
        case JudgingCommand::SetTimePlus: attachToCurrentLane(0, true); break;
        case JudgingCommand::ClearLane:
            Clear_Lane_Objects(judge().lanes());
            // Clearing a lane is an attach too, with kNoResult in place of a time.
            attachToCurrentLane(kNoResult, false);
            break;
        case JudgingCommand::HeatStart: judge().item_heat_start(); break;
        case JudgingCommand::LocalHeatStart: judge().itemLocalheatstart(); break;
        case JudgingCommand::SetHeatId: judge().item_set_heat_id(); break;
        case JudgingCommand::SetEvent: judge().item_set_event(); break;
        case JudgingCommand::SetEventName: judge().item_set_event_name(); break;
        case JudgingCommand::SetLanenums: judge().item_set_lanenums(); break;
        case JudgingCommand::UpdateEvent: judge().item_update_event(); break;
        }
    }
    // Returns true even without an open recording, so the click counts as handled either way.
    bool pictureMouseDown(Frm_kanot_2 &w, Qt::MouseButton button, double x, double y) override
    {
        if (!judge().file().File_open())
            return true;
        w.Set_Focus();
        // Only the width is stretched, so x has one divisor more than y. With scale 2 and stretch
        // 1.5, a click at 600, 300 becomes 200, 150.
        const float px = float(x / w.displayScale() / w.xStretch());
        const float py = float(y / w.displayScale());
        const platform::KeyState &keys = platform::keyState();
        // Both keys are sampled here, as the click arrives, so releasing one during the handling
        // cannot change the decision.
        Picture_large_MouseDown(judge(), laneModel(), m_input, button, px, py,
                                HeldKeys{keys.isVkDown(kVkF1), keys.isVkDown(kVkF)});
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The label kept at install: events still come while the window's children are destroyed.
        if (watched == m_deltaLabel && event->type() == QEvent::MouseButtonPress) {
            Run_Trapped("Lbl_delta_time_Click of Form frm_kanot_2", [] { judge().Lbl_delta_time_Click(); });
            // Consumes the press, so the label itself does not see it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void attachToCurrentLane(int32_t code, bool plus)
    {
        judge().Attach_Time(m_menuLane, code, plus);
    }

    Frm_kanot_2 &m_w;
    InputOps m_input;
    const QObject *m_deltaLabel = nullptr;
    int16_t m_menuLane = -1; // the lane right-clicked to open the "Result" menu
};

} // namespace

// A second call for the same window changes nothing. The new object belongs to the window through
// its QObject parent, so it needs no delete here.
void installJudging(Frm_kanot_2 &window)
{
    if (window.judging())
        return;
    window.setJudging(new WindowJudging(window));
}

} // namespace judging
