/*
 * Builds the result file in memory and encodes it at the end, so a bad capture time throws before
 * there is any output. A heading line comes first, then a line per row in use, then the closing
 * "end". Free texts pass through csvFreeText, and csvLine cleans and joins the fields of both
 * kinds of line.
 */
#include "results/heat_result_csv.h"

#include <QStringList>

#include "common/kxv_error.h"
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

QString csvFreeText(const QString &text)
{
    // Cleaned first, so the test below looks at the character that will really be written first.
    QString safe = csvFieldText(text);
    // A spreadsheet runs a field that starts like this as a formula.
    static const QString formulaStarts = QStringLiteral("=+-@");
    if (!safe.isEmpty() && formulaStarts.contains(safe.front()))
        safe.prepend(QLatin1Char('\''));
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

    QString text = csvLine({csvFreeText(data.eventName), csvFreeText(data.heatId), creationDateWithCentury(data.creationDate),
                            timeOfDayToSecond(data.startLocalMs), timeOfDayToSecond(*lastCapture), csvFreeText(computerName)});
    for (const ShownResultRow &row : rowsInUse(data.rows)) {
        // The difference is not passed through csvFreeText, which would put a quote before
        // "+0,81". A row without one has three fields and no trailing separator.
        QStringList fields{row.place, row.lane, row.time.trimmed()};
        if (!row.delta.isEmpty())
            fields << row.delta;
        text += csvLine(fields);
    }
    text += QStringLiteral("end\r\n");
    return platform::toCp1252(text);
}
