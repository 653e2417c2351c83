#include "results/heat_result_csv.h"

#include <QStringList>

#include "app/common/kxv_error.h"
#include "platform/cp1252.h"
#include "results/export_time_text.h"

QString csvFieldText(const QString &text)
{
    QString safe = text;
    for (QChar &c : safe) {
        if (c == QLatin1Char(';') || c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char('_');
    }
    return safe;
}

namespace {
QString csvLine(const QStringList &fields)
{
    QStringList safe;
    for (const QString &field : fields)
        safe << csvFieldText(field);
    return safe.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}
} // namespace

QByteArray buildHeatResultCsv(const HeatExportData &data, const QString &computerName)
{
    const std::optional<int32_t> lastCapture = parseMillisecondText(data.lastCaptureTime);
    if (!lastCapture)
        throw KxvError(kxv_err::TypeMismatch, QStringLiteral("Type mismatch"));

    QString text = csvLine({data.eventName, data.heatId, creationDateWithCentury(data.creationDate),
                            timeOfDayToSecond(data.startLocalMs), timeOfDayToSecond(*lastCapture), computerName});
    for (const ShownResultRow &row : rowsInUse(data.rows)) {
        QStringList fields{row.place, row.lane, row.time.trimmed()};
        if (!row.delta.isEmpty())
            fields << row.delta;
        text += csvLine(fields);
    }
    text += QStringLiteral("end\r\n");
    return platform::toCp1252(text);
}
