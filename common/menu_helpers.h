#pragma once
// Adding a menu entry by object name (tests and menu code find entries by it), caption,
// optional shortcut and the handler it runs in the receiver's context.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QObject>
#include <QString>

template <class Receiver, class Handler>
QAction *addMenuItem(QMenu *menu, Receiver *receiver, const QString &name, const QString &text, Handler &&handler,
                     const QKeySequence &keys = {})
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    if (!keys.isEmpty())
        action->setShortcut(keys);
    QObject::connect(action, &QAction::triggered, receiver, std::forward<Handler>(handler));
    return action;
}
