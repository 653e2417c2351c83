/*
 * Derives a panel's state and display texts from its fields on each call. The state itself is not
 * stored: fileInitiated, the two start times and the label's suffix decide it.
 */
#include "station/heat_panel_state.h"

#include "common/conversions.h"

#include <QLocale>

namespace station {

QString HeatPanel::recordingPath() const
{
    const qsizetype at = fileLabel.indexOf(QStringLiteral(" finished"));
    return at >= 0 ? fileLabel.left(at) : fileLabel;
}

HeatState heatState(const HeatPanel &panel)
{
    // Finish clears fileInitiated too, so only the label tells a finished panel from an empty one.
    if (!panel.fileInitiated)
        return panel.fileLabel.contains(QStringLiteral(" finished")) ? HeatState::Finished : HeatState::Empty;
    if (panel.m_Start_PC_Mill != 0)
        return HeatState::Started;
    // A reload restores the local start time but leaves the capture clock at 0. A started heat has
    // both, so its test comes first.
    if (panel.m_Start_Local_Mill != 0)
        return HeatState::Reloaded;
    return HeatState::Initiated;
}

QString heatStateName(HeatState state)
{
    switch (state) {
    case HeatState::Empty: return QStringLiteral("EMPTY");
    case HeatState::Initiated: return QStringLiteral("INITIATED");
    case HeatState::Started: return QStringLiteral("STARTED");
    case HeatState::Reloaded: return QStringLiteral("RELOADED");
    case HeatState::Finished: return QStringLiteral("FINISHED");
    }
    return {};
}

QString panelCaption(int panel)
{
    return QStringLiteral("Heat ") + QChar(char16_t(u'A' + panel));
}

QString fileSizeText(const QString &fileLabel, int16_t segments, int64_t fileBytes)
{
    if (fileLabel.isEmpty())
        return QStringLiteral("0 MB");
    // Rounding to whole tenths first makes the whole-number test exact: 1572864 bytes give 15,
    // shown as 1.5, and 2097152 give 20, shown as 2.
    const int64_t tenths = roundHalfEven(double(fileBytes) * 10.0 / 1048576.0);
    // The region's decimal sign, but no thousands separator: a long heat passes 1000 MB.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString mb = tenths % 10 == 0 ? locale.toString(qlonglong(tenths / 10))
                                        : locale.toString(double(tenths) / 10.0, 'f', 1);
    return QString::number(segments) + QLatin1Char('/') + mb + QStringLiteral("MB");
}

} // namespace station
