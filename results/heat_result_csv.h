#pragma once
// The heat result CSV file the results office reads: CR LF lines, fields
// separated by ";", Windows-1252 text.
#include <QByteArray>
#include <QString>

#include "results/heat_export_data.h"

// A free text for one field: ";" and control characters (line breaks) become
// "_" so the text can neither add a field nor a line.
QString csvFieldText(const QString &text);
// A free-text field as written: csvFieldText, and a leading "'" where a spreadsheet would see a formula.
QString csvFreeText(const QString &text);

// The whole file. Throws KxvError (type mismatch) when the last capture time
// is not a number, before anything is written.
QByteArray buildHeatResultCsv(const HeatExportData &data, const QString &computerName);
