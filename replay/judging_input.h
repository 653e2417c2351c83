#pragma once
// What the judge's keys and clicks on the replay window mean. A key's modifiers come with the
// key; the letter keys held during a click are read once where the click arrives and handed on.
#include <QtGlobal>
#include <cstdint>
#include <QString>
#include <functional>
#include <optional>

class Frm_kanot_2;
class LaneModel;

namespace judging {

class Judging;

// The number of a key: main-keyboard digits (48-57) and keypad digits (96-105) 0 to 9,
// F10 to F12 (121-123) 10 to 12; nothing for any other key.
std::optional<int16_t> numberOfKey(int vk);

enum class KeyAction { None, Attach, ShowLaneFinish, ShowPlaceFinish };
struct KeyDecision {
    KeyAction action = KeyAction::None;
    int16_t number = 0;
    bool operator==(const KeyDecision &) const = default;
};
// A number key: with Alt the lane's finish picture, else with Ctrl the place's, else attach.
KeyDecision interpretSliderKey(int vk, bool altDown, bool ctrlDown);

struct ClickState {
    Qt::MouseButton button = Qt::LeftButton;
    bool f1Down = false;
    bool fDown = false;
    bool lanesLocked = false;
    bool onMarker = false; // a marker holds the point (the current lane is set)
};
struct ClickDecision {
    bool setTopDelimiter = false; // and nothing else
    bool startDrag = false;
    bool attach = false;
    bool jumpToPlace = false;
    bool openResultMenu = false;
    bool operator==(const ClickDecision &) const = default;
};
ClickDecision interpretPictureClick(const ClickState &state);

// The marker being dragged (-1 none) with its centre at the drag start.
struct DraggedLane {
    int16_t lane = -1;
    int32_t startX = 0;
    int32_t startY = 0;
};
inline DraggedLane g_Dragged_Lane;

// What the window does for a key or click; the judging calls these.
struct InputOps {
    std::function<void(int32_t)> moveSliderTo;           // slider value, Slider_play_Scroll, focus
    std::function<void(const QString &)> printPlaceString; // the place drawn into the picture
    std::function<void()> openResultMenu;                // the "Result" pop-up at the mouse
    std::function<void()> focusSlider;
};

// A number key on the slider with the modifiers of its event; true when the key was a number key.
bool Slider_play_KeyDown(Judging &judging, const InputOps &ops, int vk, Qt::KeyboardModifiers modifiers);

// Keys held down while the picture is clicked (no mouse event carries them).
struct HeldKeys {
    bool f1 = false;
    bool f = false;
};
// A mouse button on the picture at overlay point (px, py); the lane model's current lane is set.
void Picture_large_MouseDown(Judging &judging, LaneModel &model, const InputOps &ops, Qt::MouseButton button,
                             float px, float py, HeldKeys held);

// Joins the program-wide judging to the replay window: its key, click and time hooks, the
// "Result" pop-up entries, the "Specials" and "Debug" header edits, the timing-method menu
// and the delta-time label. Call once, after the window is built.
void installJudging(Frm_kanot_2 &window);

} // namespace judging
