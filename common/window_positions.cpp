#include "common/window_positions.h"

#include "common/conversions.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/twips.h"
#include "common/kxv_error.h"
#include "platform/dialogs.h"

#include <QEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace window_positions {

namespace {
constexpr int32_t kOffScreenLimit = -150;
}

QString entryText(int32_t left, int32_t top, int32_t width, int32_t height)
{
    return QString::number(left) + QLatin1Char(',') + QString::number(top) + QLatin1Char(',') +
           QString::number(width) + QLatin1Char(',') + QString::number(height);
}

bool mayStore(int32_t left, int32_t top, int monitorCount)
{
    if (monitorCount == 1 && (left < kOffScreenLimit || top < kOffScreenLimit))
        return false;
    return true;
}

bool applyEntry(const QString &entry, FormPos &pos, bool multiMonitor, const QSize &screenTwips, int *failedStep)
{
    int step = 1;
    auto fail = [&] {
        if (failedStep)
            *failedStep = step;
        return false;
    };
    const QStringList fields = entry.split(QLatin1Char(','));
    if (fields.size() < 2)
        return fail();
    try {
        step = 2;
        const int32_t left = cInt32(fields[0]);
        if (left > 0)
            pos.left = left;
        const int32_t top = cInt32(fields[1]);
        if (top > 0)
            pos.top = top;
        step = 3;
        if (fields.size() > 2)
            pos.width = cInt32(fields[2]);
        if (fields.size() > 3)
            pos.height = cInt32(fields[3]);
    } catch (const KxvError &) {
        return fail();
    }
    if (pos.left < kOffScreenLimit)
        pos.left = 0;
    if (pos.top < kOffScreenLimit)
        pos.top = 0;
    if (!multiMonitor) {
        if (pos.left > screenTwips.width())
            pos.left = 0;
        if (pos.top > screenTwips.height())
            pos.top = 0;
    }
    return true;
}

QSize primaryScreenTwips()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    const QSize px = screen->size();
    return QSize(twips::fromPixels(px.width()), twips::fromPixels(px.height()));
}

QPoint ontoArea(const QRect &frame, const QRect &area)
{
    if (area.isEmpty())
        return frame.topLeft();
    const int left = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    return {left, top};
}

namespace {

QRect availableAreaAt(const QWidget &window, const QPoint &framePos)
{
    QScreen *screen = QGuiApplication::screenAt(framePos);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        screen = window.screen();
    return screen ? screen->availableGeometry() : QRect();
}

// Keeps a window's frame where it was placed. On X11 a window manager frames a window only once it
// is shown, and may then put the frame above the place asked for (the window where the frame was
// meant to be); a resize sent before the window system has told of a move can undo the move. So
// the first paint that sees the frame, and the next few moves and resizes the window system tells
// of, put the frame in its place. The frame's margins and the window's place are asked of the
// window system each time: the widget's own copies can lag behind.
class FramePlacement : public QObject {
public:
    explicit FramePlacement(QWidget &window) : QObject(&window), m_window(window) { window.installEventFilter(this); }

    static FramePlacement &of(QWidget &window)
    {
        for (QObject *child : window.children())
            if (auto *placement = dynamic_cast<FramePlacement *>(child))
                return *placement;
        return *new FramePlacement(window);
    }

    void place(const QPoint &framePos)
    {
        aimAt(framePos);
        if (!m_window.testAttribute(Qt::WA_WState_Created)) {
            // Not made yet: the window system takes the position as the frame's.
            m_window.move(ontoArea(QRect(framePos, m_window.size()), availableAreaAt(m_window, framePos)));
            return;
        }
        const QMargins margins = frameMargins();
        if (m_window.isVisible() && isFrame(margins))
            check(margins);
        else
            moveFrame(ontoArea(QRect(framePos, m_window.size()), availableAreaAt(m_window, framePos)), QMargins());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_window)
            return false;
        const QMargins margins = frameMargins();
        switch (event->type()) {
        case QEvent::Hide:
            // Shown again, the frame comes back where the operator left it.
            if (isFrame(margins))
                aimAt(placed().topLeft() - QPoint(margins.left(), margins.top()));
            break;
        case QEvent::Paint:
            if (m_checksLeft == kChecks && m_window.isVisible() && isFrame(margins))
                check(margins);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (!event->spontaneous()) {
                // Moved by the program itself, not through here: there is where its frame goes.
                if (event->type() == QEvent::Move && m_checksLeft > 0 && !m_moving && m_window.isVisible())
                    m_target = isFrame(margins) ? placed().topLeft() - QPoint(margins.left(), margins.top())
                                                : m_window.pos();
                break;
            }
            if (m_checksLeft > 0 && m_window.isVisible() && isFrame(margins))
                check(margins);
            else if (event->type() == QEvent::Resize && m_window.isVisible() && isFrame(margins))
                keepOnArea(static_cast<QResizeEvent *>(event)->oldSize(), margins);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr int kChecks = 6;

    void aimAt(const QPoint &framePos)
    {
        m_target = framePos;
        m_checksLeft = kChecks;
    }

    QMargins frameMargins() const
    {
        const QWindow *handle = m_window.windowHandle();
        return handle ? handle->frameMargins() : QMargins();
    }

    // The window's place as the window system has it.
    QRect placed() const
    {
        const QWindow *handle = m_window.windowHandle();
        return handle ? handle->geometry() : m_window.geometry();
    }

    // Margins of a frame round the window (none while the window manager has not framed it).
    static bool isFrame(const QMargins &m)
    {
        return !m.isNull() && m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0;
    }

    bool freeToMove() const
    {
        return !(m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
    }

    void moveFrame(const QPoint &to, const QMargins &margins)
    {
        m_moving = true;
        m_window.setGeometry(QRect(to + QPoint(margins.left(), margins.top()), m_window.size()));
        m_moving = false;
    }

    void check(const QMargins &margins)
    {
        --m_checksLeft;
        const QRect frame = placed().marginsAdded(margins);
        const QPoint to = ontoArea(QRect(m_target, frame.size()), availableAreaAt(m_window, m_target));
        if (!freeToMove())
            m_checksLeft = 0;
        else if (to != frame.topLeft())
            moveFrame(to, margins);
    }

    // A window that grew past the area's edges while it lay on it is moved back in.
    void keepOnArea(const QSize &oldSize, const QMargins &margins)
    {
        const QRect frame = placed().marginsAdded(margins);
        const QRect area = availableAreaAt(m_window, frame.topLeft());
        const QRect before(frame.topLeft(), frame.size() - m_window.size() + oldSize);
        if (!oldSize.isValid() || !freeToMove() || !area.contains(before) || area.contains(frame))
            return;
        moveFrame(ontoArea(frame, area), margins);
    }

    QWidget &m_window;
    QPoint m_target;
    int m_checksLeft = 0;
    bool m_moving = false;
};

} // namespace

void placeWindow(QWidget &window, const QPoint &framePos) { FramePlacement::of(window).place(framePos); }

} // namespace window_positions

void Store_Form_Pos(const QString &formName, int32_t left, int32_t top, int32_t width, int32_t height)
{
    int step = 1;
    try {
        if (!window_positions::mayStore(left, top, globals::g_Monitor_Count))
            return;
        step = 2;
        // A failed write is reported by Write_INI itself.
        Write_INI(window_positions::kSection, formName, window_positions::entryText(left, top, width, height),
                  globals::g_INI_Path);
    } catch (const std::exception &) {
        // Called while windows close: the failure is told, never thrown on.
        platform::dialogs().messageBox(QStringLiteral("Store_Form_Pos error") + QString::number(step), platform::vbOKOnly);
    }
}

bool Get_Form_Pos(const QString &formName, int32_t &left, int32_t &top, int32_t &width, int32_t &height,
                  bool multiMonitor)
{
    const QString entry = Read_INI(window_positions::kSection, formName, globals::g_INI_Path, QStringLiteral("0,0"));
    FormPos pos{left, top, width, height};
    int failedStep = 0;
    const bool ok =
        window_positions::applyEntry(entry, pos, multiMonitor, window_positions::primaryScreenTwips(), &failedStep);
    if (!ok) {
        if (globals::g_Compiled)
            platform::dialogs().messageBox(QStringLiteral("Get_Form_Pos error ") + QString::number(failedStep),
                                           platform::vbOKOnly);
        return false;
    }
    left = pos.left;
    top = pos.top;
    width = pos.width;
    height = pos.height;
    return true;
}
