#pragma once
// Small helpers for windows, the desktop's taskbar and picture boxes.
#include <QFont>
#include <QString>
#include <cstdint>

class QWidget;
class PictureBox;

// Shows (true) or hides the taskbar; hiding sets g_Taskbar_Hidden. The desktop's
// panel is not the program's to hide here, so only the flag is kept.
void Taskbar_Visible(bool show);
// The taskbar's state (0..3 as the app-bar query gives it); STRIVELA_SIM_TASKBAR
// "normal", "ontop", "both" or "autohide" (the default) chooses it.
int32_t Taskbar_State();
QString Taskbar_State_Text();

void Set_Topmost(QWidget *window);
void Remove_Close_Menu(QWidget *window);
namespace modCloseBtn {
// Removes the window's Close command and close box; revert true gives them back.
void Remove_Close_Item(QWidget *window, bool revert);
// Greys (enable false) or restores (enable true) the window's Close command: while greyed the
// window refuses to close. 0 when done or already in that state, -1 when there is no window.
int16_t Enable_Close_Button(QWidget *window, bool enable);
// True while the window's Close command is greyed.
bool Close_Button_Greyed(const QWidget *window);
} // namespace modCloseBtn
using modCloseBtn::Close_Button_Greyed;
using modCloseBtn::Enable_Close_Button;
using modCloseBtn::Remove_Close_Item;
// Scrolls a scrollable window (a message log) to its end.
void Scroll_To_Bottom(QWidget *window);
float Right_Edge(const QWidget *widget);
float Bottom_Edge(const QWidget *widget);

// Clears the drawing and the picture, and repaints.
void Clear_Picture(PictureBox &box);
// Clears the box and prints the text in lines broken at any character where a
// line reaches 0.9 of the box's width ("MS Sans Serif" 8 points bold).
void Wrap_Text(PictureBox &box, const QString &text);
// The lines Wrap_Text prints.
QStringList Wrap_Text_Lines(const QFont &font, double limit, const QString &text);
// Wrap_Text for a path: lines break only after folder separators; only a name too wide for a
// line of its own is broken where it reaches the limit.
void Wrap_Path(PictureBox &box, const QString &path);
// The lines Wrap_Path prints.
QStringList Wrap_Path_Lines(const QFont &font, double limit, const QString &path);

// True when a loaded window has this name (without regard to case).
bool IsLoaded(const QString &windowName);
// Unloads every loaded window, stopping when one refuses.
void Unload_All_Forms();

// A font of size points, turned by escapement degrees (QFont has no angle: the
// caller rotates its painter by escapementDegrees), with the given weight (100..900).
struct RotatedFont {
    QFont font;
    int32_t escapementDegrees = 0;
};
RotatedFont Make_Font(int16_t sizePoints, int32_t escapementDegrees, bool italic, const QString &faceName,
                      int32_t weight);
