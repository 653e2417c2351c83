/*
 * Passes each event on to Qt inside a try block and turns an escaping exception into an error
 * report. The report's location text is built from the event type and the receiver's class and
 * object name.
 */
#include "app/main/strivela_application.h"

#include "common/error_trap.h"

#include <QEvent>
#include <QMetaEnum>

StrivelaApplication::StrivelaApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool StrivelaApplication::notify(QObject *receiver, QEvent *event)
{
    // Qt's event loop does not support exceptions passing through it, so none thrown during
    // delivery may leave this function.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        Report_Trapped_Error(e, 0, program_setup::lastNetLocation(receiver, event));
    } catch (...) {
        KXV_Error_Handler(QStringLiteral("Unknown error"), 0, 0, program_setup::lastNetLocation(receiver, event));
    }
    return false;
}

namespace program_setup {

QString lastNetLocation(const QObject *receiver, const QEvent *event)
{
    // valueToKey gives null for a type without an enum name, and the number is shown instead.
    const char *type = event ? QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type()) : nullptr;
    QString where = receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QStringLiteral("no object");
    if (receiver && !receiver->objectName().isEmpty())
        where += QLatin1Char(' ') + receiver->objectName();
    return QStringLiteral("event ") + (type ? QString::fromLatin1(type) : QString::number(event ? int(event->type()) : 0)) +
           QStringLiteral(" of ") + where;
}

} // namespace program_setup
