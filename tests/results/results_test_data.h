#pragma once
// Judged heats as the replay window shows them in the result rows.
#include <QString>
#include <cstdint>

#include "results/heat_export_data.h"

namespace results_test {

// A row with a real time, as the replay window writes it: the stored time minus
// the heat start correction, and the difference to the first place.
ShownResultRow timeRow(int place, int lane, int32_t storedMs, int32_t correctionMs, int32_t firstStoredMs);
// A row with a result code ("DSQ", "DNS", "DNF"): no difference.
ShownResultRow codeRow(int place, int lane, const QString &code);

// The heat of the CSV example: Regatta, Heat ID 12, lanes 3, 5 and 2 (DNF).
HeatExportData csvExampleHeat();
// The heat of the XML example: K1 200m men A, lanes 3, 5 and 1 (DNF).
HeatExportData xmlExampleHeat();
// A judged heat with a +2 s start correction, a tie for first place, a time
// over one hour and the three result codes.
HeatExportData judgedHeatWithCorrection();

ExporterIdentity officeIdentity();

QString fixture(const QString &name);

} // namespace results_test
