#pragma once
// Trace lines: short progress notes ("*Frm_results, Form_Load, begin") for an
// outside viewer. Here the viewer is the Qt logging category "strivela.trace"
// (switch it on with QT_LOGGING_RULES="strivela.trace.info=true"). While it is
// off, a trace call costs one test of a remembered flag.
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <type_traits>

Q_DECLARE_LOGGING_CATEGORY(lcStrivelaTrace)

// True when the viewer is known; looks once per run (again after trace::searchViewerAgain).
bool Trace_Window_Present();

// Builds one trace line from the fields (each followed by a tab) and sends it.
void Send_Trace(const QStringList &fields);

namespace trace_detail {
inline void appendItem(QStringList &fields, const QString &item) { fields.append(item); }
inline void appendItem(QStringList &fields, const char *item) { fields.append(QString::fromUtf8(item)); }
inline void appendItem(QStringList &fields, const QStringList &items) { fields.append(items); }
template <typename N, std::enable_if_t<std::is_arithmetic_v<N>, int> = 0>
void appendItem(QStringList &fields, N number)
{
    fields.append(QString::number(number));
}
} // namespace trace_detail

// One trace line from any number of items (texts, numbers, lists of texts).
template <typename... Items>
void Trace_Items(const Items &...items)
{
    if (!Trace_Window_Present())
        return;
    QStringList fields;
    (trace_detail::appendItem(fields, items), ...);
    Send_Trace(fields);
}

// One trace line with the single item text.
inline void Trace_Line(const QString &text)
{
    Trace_Items(text);
}

namespace trace {
// Forgets whether the viewer is known and looks for it now.
void searchViewerAgain();
// The line header: executable name, " C" or " I", process id, thread id, "yyyymmdd hhnnss".
QString lineHeader();
} // namespace trace
