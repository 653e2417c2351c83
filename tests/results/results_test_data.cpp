/*
 * Supplies fixed heats, an exporter identity and fixture paths to the export tests. Each heat
 * function fills its fields with literals, builds its rows with timeRow and codeRow, and then pads
 * the list to the length of the window. Linking this file also changes the process: a static
 * initialiser sets the default locale before the tests run, and the date text in the stored
 * fixtures depends on it.
 */
#include <QLocale>
#include "tests/results/results_test_data.h"

#include "common/time_text.h"
#include "tests/support/test_support.h"

namespace results_test {

// The correction lowers the shown time but not the difference, where it would cancel out. With
// 65150 stored, 2000 correction and 62340 for the first place, the row shows 63150 ms and a
// difference of 2810 ms.
ShownResultRow timeRow(int place, int lane, int32_t storedMs, int32_t correctionMs, int32_t firstStoredMs)
{
    return {QString::number(place), QString::number(lane), Display_Mill_Time(storedMs - correctionMs, false),
            QStringLiteral("+") + Display_Mill_Time(storedMs - firstStoredMs, true)};
}

ShownResultRow codeRow(int place, int lane, const QString &code)
{
    return {QString::number(place), QString::number(lane), code, QString()};
}

namespace {
// The twelve rows of the window: the used ones, then empty ones.
void padRows(HeatExportData &data)
{
    // Must run after the rows are assigned, since an assignment replaces the whole list. Three
    // used rows get nine empty ones; a list of twelve or more stays as it is.
    while (data.rows.size() < 12)
        data.rows.push_back({});
}
} // namespace

HeatExportData csvExampleHeat()
{
    HeatExportData d;
    d.eventName = QStringLiteral("Regatta");
    d.heatId = QStringLiteral("12");
    d.heatComment = QStringLiteral("K1 200m men A");
    d.recordingPath = QStringLiteral("D:\\Capture\\RegattaHeat12 2021_06_05 09_30_12.kx3");
    d.creationDate = QStringLiteral("21-06-05 09:30:12");
    d.startLocalMs = 9 * 3600000 + 31 * 60000;                   // 9:31:00,000
    // The same unit as the start, milliseconds since midnight, but held as decimal text: here
    // 34510500.
    d.lastCaptureTime = QString::number(9 * 3600000 + 35 * 60000 + 10500); // 9:35:10,500
    d.captureComputer = QStringLiteral("FINISH-PC");
    d.rows = {timeRow(1, 3, 105200, 0, 105200), timeRow(2, 5, 106010, 0, 105200), codeRow(3, 2, QStringLiteral("DNF"))};
    padRows(d);
    return d;
}

HeatExportData xmlExampleHeat()
{
    HeatExportData d;
    d.eventName = QStringLiteral("Regatta");
    d.heatId = QStringLiteral("12");
    d.heatComment = QStringLiteral("K1 200m men A");
    d.recordingPath = QStringLiteral("D:\\Capture\\RegattaHeat12 2021_06_12 14_04_10.kx3");
    d.creationDate = QStringLiteral("21-06-12 14:04:10");
    // 14:05:03,120, that is 50703120 ms. The last capture below is 14:09:47,880.
    d.startLocalMs = 14 * 3600000 + 5 * 60000 + 3120;
    d.lastCaptureTime = QString::number(14 * 3600000 + 9 * 60000 + 47880);
    d.captureComputer = QStringLiteral("FINISH-PC");
    d.rows = {timeRow(1, 3, 41520, 0, 41520), timeRow(2, 5, 42080, 0, 41520), codeRow(3, 1, QStringLiteral("DNF"))};
    padRows(d);
    return d;
}

HeatExportData judgedHeatWithCorrection()
{
    const int32_t correction = 2000;
    const int32_t first = 62340;
    HeatExportData d;
    d.eventName = QStringLiteral("Sprint Cup");
    d.heatId = QStringLiteral("7");
    d.heatComment = QStringLiteral("C1 1000m");
    d.recordingPath = QStringLiteral("/data/capture/Sprint CupHeat7 2020_01_08 00_04_10.kx3");
    d.creationDate = QStringLiteral("20-01-08 00:04:10");
    d.startLocalMs = 5 * 60000 + 3120;          // 0:05:03,120
    d.lastCaptureTime = QStringLiteral("587880"); // 0:09:47,880
    d.captureComputer = QStringLiteral("FINISH-PC");
    // The tied lanes have equal times but the separate place numbers 1 and 2. The fourth time,
    // 3725480 less 2000, is 1 h 2 min 3,48 s and so needs an hours part.
    d.rows = {timeRow(1, 4, first, correction, first), timeRow(2, 2, first, correction, first),
              timeRow(3, 6, 65150, correction, first), timeRow(4, 7, 3725480, correction, first),
              codeRow(5, 1, QStringLiteral("DSQ")), codeRow(6, 5, QStringLiteral("DNS")),
              codeRow(7, 3, QStringLiteral("DNF"))};
    padRows(d);
    return d;
}

ExporterIdentity officeIdentity()
{
    ExporterIdentity who;
    // Differs from the capture computer FINISH-PC of the heats, so an export that mixes up the two
    // names fails the comparison.
    who.computerName = QStringLiteral("OFFICE-PC");
    who.programId = QStringLiteral("Strivela_HDMI, Full v.");
    who.version = QStringLiteral("6.1.33");
    who.buildStamp = QStringLiteral("2020-01-08 09:39");
    who.now = QDateTime(QDate(2021, 6, 12), QTime(14, 20, 31));
    return who;
}

QString fixture(const QString &name)
{
    return strivela::test::fixturesDir() + QStringLiteral("/results/") + name;
}

} // namespace results_test

namespace {
// The fixtures were written where dates are ISO: the system's short date and long time then read
// 2021-06-12 14:20:31.
const bool s_isoDates = [] {
    // Runs once during static initialisation. A test that changes the default locale has to put it
    // back.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    return true;
}();
} // namespace
