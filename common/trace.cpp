/*
 * Writes tab-separated trace lines to a Qt logging category and remembers whether that category is
 * switched on. The first query looks and stores the answer; later ones reuse it until
 * searchViewerAgain clears it.
 */
#include "common/trace.h"

#include "common/globals.h"
#include "common/time_text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

// Off unless switched on: no viewer is running.
Q_LOGGING_CATEGORY(lcStrivelaTrace, "strivela.trace", QtWarningMsg)

// The trace module's state: whether the viewer was looked for, and whether one is there.
namespace mTrace {
bool m_Trace_Searched = false;
bool m_Trace_Window = false;

void Find_Trace_Window()
{
    m_Trace_Window = lcStrivelaTrace().isInfoEnabled();
}
} // namespace mTrace

using namespace mTrace;

namespace trace {
QString lineHeader()
{
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return exe + (globals::g_Compiled ? QStringLiteral(" C") : QStringLiteral(" I")) + QStringLiteral(": ") +
           QString::number(QCoreApplication::applicationPid()) + QStringLiteral(": ") +
           QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId())) + QStringLiteral(": ") +
           time_text::now().toString(QStringLiteral("yyyyMMdd HHmmss")) + QStringLiteral(": ");
}
} // namespace trace

bool Trace_Window_Present()
{
    // A logging rule changed after the first look goes unnoticed until the search is repeated.
    if (!m_Trace_Searched) {
        Find_Trace_Window();
        m_Trace_Searched = true;
    }
    return m_Trace_Window;
}

void Send_Trace(const QStringList &fields)
{
    // Tests the stored flag without looking, so a direct call before the first
    // Trace_Window_Present sends nothing.
    if (!m_Trace_Window)
        return;
    QString line = trace::lineHeader();
    for (const QString &field : fields)
        line += field + QLatin1Char('\t');
    // Without noquote Qt would put the line in quotes and write its tabs as \t.
    qCInfo(lcStrivelaTrace).noquote() << line;
}

namespace trace {
void searchViewerAgain()
{
    m_Trace_Searched = false;
    Trace_Window_Present();
}
} // namespace trace
