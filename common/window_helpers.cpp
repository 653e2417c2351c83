/*
 * Collects helpers for top-level windows (stacking, close button, lookup, unloading) and for text
 * drawn into picture boxes. Helpers that change window flags show the window again if it was
 * visible. Greying the close button is remembered by a child object of the window, which also
 * blocks closing. The two wrapping routines share one printing function and differ only in how
 * they split the text.
 */
#include "common/window_helpers.h"

#include "common/error_trap.h"
#include "common/file_name_helpers.h"
#include "common/globals.h"
#include "common/picture_box.h"
#include "common/text_helpers.h"
#include "common/window_registry.h"
#include "platform/dialogs.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QWidget>

#include <cmath>

void Taskbar_Visible(bool show)
{
    Run_Trapped("Taskbar_Visible of Module Non_dependant", [show] {
        if (!show)
            globals::g_Taskbar_Hidden = true;
    });
}

int32_t Taskbar_State()
{
    const QString sim = qEnvironmentVariable("STRIVELA_SIM_TASKBAR").toLower();
    if (sim == QLatin1String("normal"))
        return 0;
    if (sim == QLatin1String("ontop"))
        return 2;
    if (sim == QLatin1String("both"))
        return 3;
    // An unset variable or any other text counts as auto-hide.
    return 1;
}

QString Taskbar_State_Text()
{
    return Taskbar_State_Text(Taskbar_State());
}

void Set_Topmost(QWidget *window)
{
    if (!window)
        return;
    // Must be read before the flag changes, as the window counts as hidden afterwards; a window
    // that was hidden stays hidden.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (visible)
        window->show(); // changing flags hides a window
}

void Remove_Close_Menu(QWidget *window)
{
    if (!window)
        return;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowCloseButtonHint, false);
    if (visible)
        window->show();
}

namespace modCloseBtn {

void Remove_Close_Item(QWidget *window, bool revert)
{
    if (!window)
        return;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowCloseButtonHint, revert);
    if (visible)
        window->show();
}

namespace {
// Refuses the close of a window whose Close command is greyed.
class CloseRefuser : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        // Ignoring the event makes QWidget::close return false; returning true keeps it from the
        // window's own closeEvent.
        event->ignore();
        return true;
    }
};

// The class has no meta-object of its own, so findChild would take any child object for it.
CloseRefuser *closeRefuserOf(const QWidget *window)
{
    for (QObject *child : window->children())
        if (auto *refuser = dynamic_cast<CloseRefuser *>(child))
            return refuser;
    return nullptr;
}
} // namespace

int16_t Enable_Close_Button(QWidget *window, bool enable)
{
    if (!window)
        return -1;
    CloseRefuser *refuser = closeRefuserOf(window);
    // The refuser's presence is the only record of the greyed state. Without this test a second
    // disable would add a second refuser, and one later enable would remove only one of them.
    if (enable == (refuser == nullptr))
        return 0; // already in the asked state
    if (enable) {
        // Destroying the object also removes it as event filter, and does so at once, so
        // Close_Button_Greyed is right immediately.
        delete refuser;
    } else {
        refuser = new CloseRefuser(window);
        window->installEventFilter(refuser);
    }
    Remove_Close_Item(window, enable);
    return 0;
}

bool Close_Button_Greyed(const QWidget *window)
{
    return window && closeRefuserOf(window) != nullptr;
}

} // namespace modCloseBtn

void Scroll_To_Bottom(QWidget *window)
{
    // The cast gives null for a null pointer or a widget that does not scroll, and nothing happens
    // then.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(window))
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
}

float Right_Edge(const QWidget *widget)
{
    // One past the last pixel: x 10 and width 20 give 30, while QRect::right would give 29.
    return static_cast<float>(widget->x() + widget->width());
}

float Bottom_Edge(const QWidget *widget)
{
    return static_cast<float>(widget->y() + widget->height());
}

void Clear_Picture(PictureBox &box)
{
    box.setPicture(QImage());
    box.clear();
    box.update();
}

QStringList Wrap_Text_Lines(const QFont &font, double limit, const QString &text)
{
    const QFontMetricsF metrics(font);
    QStringList lines;
    qsizetype from = 0;
    // A line ends with the character that reaches the limit: with characters 10 wide and a limit
    // of 35 it takes four and is 40 wide. Taking at least one character keeps the loop moving
    // however small the limit is; an empty text gives no lines.
    while (from < text.size()) {
        qsizetype length = 1;
        // Shortest beginning whose width reaches the limit, at least one character.
        while (from + length < text.size() && metrics.horizontalAdvance(text.mid(from, length)) < limit)
            ++length;
        lines.append(text.mid(from, length));
        from += length;
    }
    return lines;
}

namespace {

QFont wrapFont()
{
    QFont font(QStringLiteral("Ms Sans Serif"), 8);
    font.setBold(true);
    return font;
}

void printWrapped(PictureBox &box, const QString &text,
                  QStringList (*lines)(const QFont &, double, const QString &))
{
    const QFont font = wrapFont();
    box.setBoxFont(font);
    // The tenth left free takes up the last character of a line, which may pass the limit.
    // Measuring and printing use the same font, or the breaks would not match.
    const double limit = std::nearbyint(0.9 * box.width());
    Clear_Picture(box);
    for (const QString &line : lines(font, limit, text))
        box.printText(line);
    box.update();
}

} // namespace

void Wrap_Text(PictureBox &box, const QString &text) { printWrapped(box, text, Wrap_Text_Lines); }

QStringList Wrap_Path_Lines(const QFont &font, double limit, const QString &path)
{
    const QFontMetricsF metrics(font);
    const auto fits = [&](const QString &line) { return metrics.horizontalAdvance(line) < limit; };
    QStringList lines;
    // A piece that is still too wide after the path split is cut by characters instead.
    for (const QString &line : Path_Lines(path, fits))
        lines += fits(line) ? QStringList{line} : Wrap_Text_Lines(font, limit, line);
    return lines;
}

void Wrap_Path(PictureBox &box, const QString &path) { printWrapped(box, path, Wrap_Path_Lines); }

bool IsLoaded(const QString &windowName)
{
    try {
        // Goes by the object name, ignoring case, so a window is found only if it is registered
        // and has set that name.
        for (const QWidget *w : WindowRegistry::instance().windows())
            if (w && w->objectName().compare(windowName, Qt::CaseInsensitive) == 0)
                return true;
    } catch (const std::exception &e) {
        platform::dialogs().messageBox(QString::fromLocal8Bit(e.what()) + QStringLiteral(" 0 1 IsLoaded error"),
                                       platform::vbOKOnly);
    }
    return false;
}

void Unload_All_Forms()
{
    auto &registry = WindowRegistry::instance();
    // The list is read anew on each turn, since unloading one window may remove others. An
    // unchanged count ends the loop, which would otherwise try the same window for ever.
    while (registry.count() > 0) {
        const int before = registry.count();
        registry.unload(registry.windows().last());
        if (registry.count() == before)
            break; // a window refused to close
    }
}

RotatedFont Make_Font(int16_t sizePoints, int32_t escapementDegrees, bool italic, const QString &faceName,
                      int32_t weight)
{
    QFont font(faceName);
    // Qt accepts only sizes above 0 and weights from 1 to 1000, so size 0 becomes 1 and weight
    // 1200 becomes 1000.
    font.setPointSize(sizePoints > 0 ? sizePoints : 1);
    font.setItalic(italic);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    font.setStyleStrategy(QFont::PreferQuality);
    // QFont cannot hold a rotation, so the angle travels beside it and has to be applied when
    // drawing.
    return {font, escapementDegrees};
}
