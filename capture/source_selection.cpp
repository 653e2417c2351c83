/*
 * Finds a saved video source by trying source numbers from 1 upward until the friendly name
 * matches, and can then select the saved format on it. Both searches first refresh the saved name
 * and format number from the settings file into globals, then work on the camera's own library,
 * changing its selected source as they go. Format texts come from size and frame time through one
 * function, which serves both the list and the format found running after a selection.
 */
#include "capture/source_selection.h"

#include "common/error_handler.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/kxv_error.h"
#include "common/trace.h"
#include "capture/capture_globals.h"
#include "capture/cls_capture_hdmi.h"
#include "platform/dialogs.h"

#include <QLocale>

#include <cmath>
#include <limits>

using namespace source_selection;

namespace {

// The frame time in 100 ns units: the source's own interval, else from the nominal rate.
int64_t frameTime100ns(const platform::CaptureFormat& format)
{
    // Without an interval, 30 fps gives 10,000,000 / 30 = 333333 units. A result of 0 means that
    // neither interval nor rate is known, which callers have to handle.
    if (format.minInterval100ns > 0)
        return format.minInterval100ns;
    if (format.fps > 0)
        return int64_t(std::llround(1e7 / format.fps));
    return 0;
}

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// "0", "1", ...: the saved text as the library takes it; anything else is no format number.
int formatNumber(const QString& saved)
{
    bool ok = false;
    const int number = saved.toInt(&ok);
    // The default "-1" parses as a number but is refused as negative, so a saved name without a
    // saved format ends here and never reaches setFormat.
    if (!ok || number < 0)
        throw KxvError(kxv_err::TypeMismatch, QStringLiteral("Type mismatch: format number \"%1\"").arg(saved));
    return number;
}

} // namespace

QString Format_Text(const platform::CaptureFormat& format)
{
    if (!format.isValid())
        return kCorruptFormat;
    const int64_t frameTime = frameTime100ns(format);
    // Has to return before the divisions below, which need a positive frame time.
    if (frameTime <= 0) {
        KXV_Error_Handler(QStringLiteral("Division by zero"), 11, 40,
                          QStringLiteral("Process_AMT of Module Module_HDMI_Support"));
        return {};
    }
    // There are 10000 units in a millisecond. 166833 units are 16.6833 ms, which gives 599.4
    // tenths, rounded to 599 and shown as "59.9"; 400000 units are 40 ms, 250 tenths, shown as
    // "25".
    const double ms = double(frameTime) / 10000.0;
    const double tenths = std::nearbyint(1000.0 / ms * 10.0); // default rounding: a tie to even
    // Shortest form with the system's decimal separator: "25", "59.9" (or "59,9").
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString fps = std::fmod(tenths, 10.0) == 0.0 ? locale.toString(qlonglong(tenths / 10.0))
                                                       : locale.toString(tenths / 10.0, 'f', 1);
    return QStringLiteral("%1*%2/%3").arg(format.width).arg(format.height).arg(fps);
}

QList<ListedFormat> Listed_Formats(const QList<platform::CaptureFormat>& formats)
{
    QList<ListedFormat> listed;
    QString previous;
    for (int p = 0; p < formats.size(); ++p) {
        const QString text = Format_Text(formats[p]);
        // Only neighbours are compared, so a text that returns after a different one is listed
        // again. The number kept is the position in the full list, not in the shortened one. Since
        // `previous` starts empty, a leading format with an empty text is left out.
        if (text != previous)
            listed.append({p, text});
        previous = text;
    }
    return listed;
}

void Read_Saved_Source()
{
    globals::m_saved_Friendly_name = Read_INI(kSection, kFriendlyNameKey, globals::g_INI_Path, QStringLiteral("noname"));
    globals::m_saved_Video_prop_num = Read_INI(kSection, kVideoPropertyKey, globals::g_INI_Path, QStringLiteral("-1"));
}

void Save_Source_Choice(const QString& friendlyName, const QString& formatNumber)
{
    Write_INI(kSection, kFriendlyNameKey, friendlyName, globals::g_INI_Path);
    Write_INI(kSection, kVideoPropertyKey, formatNumber, globals::g_INI_Path);
}

bool Set_Source_from_Saved(cls_Capture_HDMI& camera, bool limitTo25fps)
{
    Trace_Line(QStringLiteral("*Set_Source_from_Saved, begin"));
    Read_Saved_Source();
    const QString saved = globals::m_saved_Friendly_name;
    Trace_Line(QStringLiteral("*Set_Source_from_Saved: m_saved_Friendly_name = ") + saved
               + QStringLiteral("m_saved_Video_prop_num= ") + globals::m_saved_Video_prop_num);

    platform::CaptureLibrary& library = camera.library();
    bool found = false;
    int n = 1;
    QString nameAtN;
    // Step number for the error report, moved on as the work proceeds so that the report tells
    // which stage threw.
    int line = 10;
    try {
        for (n = 1; n <= platform::kMaxCaptureSources; ++n) {
            line = 20;
            if (!library.selectSource(n))
                break; // higher numbers are not tried
            nameAtN = library.sourceFriendlyName();
            if (nameAtN != saved)
                continue;
            capture_globals::g_Current_FriendlyName = nameAtN;

            line = 30;
            // Starts at the largest value so that the first format replaces it. With no formats it
            // would stay there while maxInterval stays 0, which is why setMinInterval below is
            // given 0 in that case.
            int64_t minInterval = std::numeric_limits<int64_t>::max();
            int64_t maxInterval = 0;
            for (const platform::CaptureFormat& f : library.formats()) {
                const int64_t frameTime = frameTime100ns(f);
                // A format that lacks its own minimum or maximum takes part with its frame time
                // instead.
                minInterval = std::min(minInterval, f.minInterval100ns > 0 ? f.minInterval100ns : frameTime);
                maxInterval = std::max(maxInterval, f.maxInterval100ns > 0 ? f.maxInterval100ns : frameTime);
            }
            camera.setMaxInterval(QString::number(maxInterval));
            camera.setMinInterval(QString::number(maxInterval > 0 ? minInterval : 0));

            line = 40;
            // An unchecked box lifts a limit set by an earlier selection on the same object.
            library.setFpsLimit(limitTo25fps ? 25 : 0);
            line = 50;
            // A refusal is thrown rather than returned, so it shares the reporting and the
            // clearing of SourcePropFound with a bad format number.
            if (!library.setFormat(formatNumber(globals::m_saved_Video_prop_num)))
                throw KxvError(5, QStringLiteral("The source refused format %1: %2")
                                      .arg(globals::m_saved_Video_prop_num, library.lastError()));
            line = 60;
            // Read back from the library after setFormat, so the text describes the format that is
            // running rather than the one asked for.
            capture_globals::g_Current_PropertyString = Format_Text(library.runningFormat());
            Trace_Line(QStringLiteral("*Sourcenum = %1 Property = %2").arg(n).arg(capture_globals::g_Current_PropertyString));
            camera.setSourcePropFound(true);
            // Forgets the last reported failure, so the same failure after a success is reported
            // again.
            camera.setToldSourceFailure({});
            found = true;
            break;
        }
    } catch (const KxvError& e) {
        // The same saved choice failing the same way again (each activation tries it) is told once.
        const QString failure = QStringLiteral("%1|%2|%3|%4").arg(saved, globals::m_saved_Video_prop_num)
                                    .arg(e.number()).arg(e.description());
        // The key holds the saved name, format number, error number and description, so a change
        // in any of them counts as a new failure and is reported.
        if (failure == camera.ToldSourceFailure()) {
            Trace_Line(QStringLiteral("*Set_Source_from_Saved: failed again, reported already"));
        } else {
            camera.setToldSourceFailure(failure);
            KXV_Error_Handler(e, line, QStringLiteral("Set_Source_from_Saved of Function cls_Capture_HDMI"),
                              QStringLiteral("%1/%2/%3").arg(n).arg(nameAtN, saved));
        }
        camera.setSourcePropFound(false);
        return false;
    }

    Trace_Line(QStringLiteral("*Found_Friendly = ") + trueFalse(found));
    // Reached without an exception when no name matched. This case is not remembered as the
    // failures above are, so the message appears on each call.
    if (!found) {
        platform::dialogs().messageBox(kNotFoundMessage);
        camera.setSourcePropFound(false);
        return false;
    }
    return true;
}

// A match leaves that source selected in the library, and a failed search leaves the selection
// wherever it ended. SourcePropFound is not touched either way.
bool Find_Friendly_Name(cls_Capture_HDMI& camera)
{
    Read_Saved_Source();
    platform::CaptureLibrary& library = camera.library();
    for (int n = 1; n <= platform::kMaxCaptureSources; ++n) {
        if (!library.selectSource(n))
            return false;
        const QString name = library.sourceFriendlyName();
        if (name == globals::m_saved_Friendly_name) {
            capture_globals::g_Current_FriendlyName = name;
            return true;
        }
    }
    return false;
}
