/*
 * Drives the capture station through whole recordings without an operator, using the same handlers
 * as the buttons. parseLoopReply turns the typed reply into counts, and run creates, starts,
 * captures and finishes each heat in that order. The hooks supply the waits, random lengths and
 * window texts; run calls them unchecked, so all four must be set. The station is held by
 * reference and must outlive the loop.
 */
#include "station/auto_capture_loop.h"

#include "common/conversions.h"
#include "common/event_log.h"
#include "common/kxv_error.h"
#include "station/capture_station.h"

namespace station {

LoopCounts parseLoopReply(const QString &reply)
{
    const QStringList parts = reply.split(QLatin1Char(','));
    // Empty fields count as parts, so "2," passes this check and its empty second part goes to
    // cInt16, while "2,10,3" is refused here.
    if (parts.size() != 2)
        throw KxvError(kxv_err::TypeMismatch, QStringLiteral("Enter files and segments as two whole numbers, e.g. 2,10"));
    return {cInt16(parts[0]), cInt16(parts[1])};
}

AutoCaptureLoop::AutoCaptureLoop(CaptureStation &station, Hooks hooks) : m_station(station), m_hooks(std::move(hooks)) {}

void AutoCaptureLoop::run(LoopCounts counts)
{
    const auto n = [](int v) { return QString::number(v); };
    const int F = counts.files, S = counts.segments;
    Write_Event_Log(QStringLiteral("***Starting Auto Capture Loop. Files = ") + n(F) + QStringLiteral(" segments = ") + n(S));
    // A count of zero or less gives no passes: no files means only the log lines and the final
    // caption, no segments means heats started and finished without a capture.
    for (int k = 1; k <= F; ++k) {
        m_hooks.setHeatIdBox(QStringLiteral("Autoloop") + n(k));
        m_hooks.wait(1000);
        m_station.Command_newFile_Click(0);
        Write_Event_Log(QStringLiteral("Created Heat ") + m_station.panel(0).heatId);
        m_hooks.wait(1000);
        m_station.Command_start_Click(0);
        Write_Event_Log(QStringLiteral("Started Heat ") + m_station.panel(0).heatId);
        m_hooks.wait(1000);
        for (int j = 1; j <= S; ++j) {
            m_hooks.setCaption(QStringLiteral("Files: ") + n(k) + QStringLiteral("/") + n(F) + QStringLiteral(" Segments: ") +
                               n(j) + QStringLiteral("/") + n(S));
            const int16_t length = m_hooks.randomBetween(3, 10);
            Write_Event_Log(QStringLiteral("Start capture, seconds = ") + n(length));
            // The active capture heat is read anew at each call, since events run during the waits
            // and may change it; the logged texts and the finish stay with panel 0. A refused
            // start is not reported back: the loop waits as usual and the end call then finds no
            // open segment.
            m_station.Handle_Capture_Start(m_station.activeCaptureHeat());
            m_hooks.wait(int32_t(length) * 1000);
            m_station.Handle_Capture_End(m_station.activeCaptureHeat());
            Write_Event_Log(QStringLiteral("After Handle_Capture_End ") + m_station.panel(0).fileSizeText);
            const int16_t pause = m_hooks.randomBetween(3, 10);
            Write_Event_Log(QStringLiteral("Wait, seconds = ") + n(pause));
            // With both lengths from 3 to 10 seconds, a segment and its pause take 6 to 20 seconds
            // of waiting.
            m_hooks.wait(int32_t(pause) * 1000);
        }
        m_station.Command_Finish_Click(0);
        m_hooks.wait(1000);
    }
    Write_Event_Log(QStringLiteral("++++Auto Capture loop finished"));
    m_hooks.setCaption(QStringLiteral("Auto Capture loop finished"));
}

} // namespace station
