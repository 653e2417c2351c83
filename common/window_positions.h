#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

class QWidget;

// Window positions in section "windowpos" of the settings file: one key per window (its name),
// "left,top,width,height" in twips. All four are 32-bit, so windows on a second monitor or wide
// windows keep their place.
struct FormPos {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Stores the entry; a left or top below -150 is not stored while only one monitor is present.
void Store_Form_Pos(const QString &formName, int32_t left, int32_t top, int32_t width, int32_t height);
// Reads the entry into the given values (left and top only when stored above 0). False when the
// entry is damaged; the values then keep what was set so far.
bool Get_Form_Pos(const QString &formName, int32_t &left, int32_t &top, int32_t &width, int32_t &height,
                  bool multiMonitor);

namespace window_positions {

inline const QString kSection = QStringLiteral("windowpos");

// "left,top,width,height" as stored.
QString entryText(int32_t left, int32_t top, int32_t width, int32_t height);
// Applies a stored entry to pos by the restore rules; screenTwips is the primary screen's size.
// False when the entry is damaged (fewer than two fields, or a field that is no 32-bit number);
// *failedStep then names the step that failed: 1 the split, 2 left or top, 3 width or height.
bool applyEntry(const QString &entry, FormPos &pos, bool multiMonitor, const QSize &screenTwips,
                int *failedStep = nullptr);
// Whether a position may be stored with this many monitors.
bool mayStore(int32_t left, int32_t top, int monitorCount);
// The primary screen's size in twips (0,0 without a screen).
QSize primaryScreenTwips();

// The top-left corner that puts the frame on the area: where it is when it fits there, else moved
// in; a frame larger than the area starts at the area's top-left corner, so its title bar shows.
// An empty area leaves the frame where it is.
QPoint ontoArea(const QRect &frame, const QRect &area);
// Places the window's frame (title bar included) with its top-left corner at framePos (pixels),
// moved onto the available area of the screen there (the primary screen when no screen is there).
// Every window is placed through here. The frame's size is known only once the window manager has
// framed the window: until then the window waits at framePos and takes its place again when it is
// framed, as it does each time it is shown again (where it was when it was hidden).
void placeWindow(QWidget &window, const QPoint &framePos);

} // namespace window_positions
