/*
 * Puts an application-wide event filter behind each kept window, which raises that window after
 * another top-level window of the program is shown or restacked. The filter only watches and lets
 * every event through; the raise itself runs later from the event loop. The keeper is a child of
 * its window and is destroyed with it.
 */
#include "common/stay_on_top.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

class OnTopKeeper : public QObject {
public:
    explicit OnTopKeeper(QWidget *window) : QObject(window), m_window(window) { qApp->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange) && covers(watched))
            raiseSoon();
        return false;
    }

private:
    // A window that came up over ours and may not stay there.
    bool covers(QObject *watched) const
    {
        auto *other = qobject_cast<QWidget *>(watched);
        // Leaving out the kept window also stops its own raise from causing the next one.
        if (!other || other == m_window || !other->isWindow() || !m_window->isVisible())
            return false;
        if (other->isModal() || other->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return false;
        const Qt::WindowType type = other->windowType();
        return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
    }

    void raiseSoon()
    {
        // Several events before the timer fires, such as a show followed by a restack, lead to one
        // raise.
        if (m_pending)
            return;
        m_pending = true;
        // After the other window's own showing or raising has gone to the display.
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            if (m_window->isVisible())
                m_window->raise();
        });
    }

    QWidget *m_window;
    bool m_pending = false;
};

} // namespace

void Keep_On_Top(QWidget *window)
{
    if (!window)
        return;
    // A window that already has a keeper is left alone, so repeated calls are harmless.
    for (QObject *child : window->children())
        if (dynamic_cast<OnTopKeeper *>(child))
            return;
    new OnTopKeeper(window);
}
