#pragma once
// The paint that puts a window's changes on the screen, done now instead of at the event
// loop's next pass: every widget marked for an update draws into the window's backing store,
// which is then flushed (the offscreen platform paints like a real one).
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace bench {

// A shown window paints only once the platform has exposed it, which it announces through the
// event loop.
inline void waitExposed(QWidget &widget)
{
    for (int pass = 0; pass < 100 && !(widget.windowHandle() && widget.windowHandle()->isExposed()); ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

inline void paintPending(QWidget &widget)
{
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(widget.window(), &request);
}

} // namespace bench
