/*
 * Builds the result CSV in memory from example heats changed one field at a time, and compares the
 * bytes. Two tests match whole fixture files; the others split the output into lines and fields to
 * look at one rule each. The layout they rely on is a header of six fields, one line per place,
 * then "end", each closed by CR LF.
 */
#include <gtest/gtest.h>

#include "common/kxv_error.h"
#include "results/heat_result_csv.h"
#include "tests/results/results_test_data.h"
#include "tests/support/test_support.h"

using namespace results_test;
using strivela::test::readAll;

namespace {

TEST(HeatResultCsv, ExampleHeatGivesTheOfficeFileByteForByte)
{
    EXPECT_EQ(buildHeatResultCsv(csvExampleHeat(), QStringLiteral("PC1")), readAll(fixture(QStringLiteral("SV_Result_Heat12.csv"))));
}

TEST(HeatResultCsv, JudgedHeatCarriesCorrectedTimesTiesCodesAndUncorrectedStart)
{
    EXPECT_EQ(buildHeatResultCsv(judgedHeatWithCorrection(), QStringLiteral("OFFICE-PC")),
              readAll(fixture(QStringLiteral("judged_heat7_correction.csv"))));
}

TEST(HeatResultCsv, TimesOfDayToTheSecond)
{
    // Hours carry no leading zero, and a time under one hour drops them and pads the minutes: 5 *
    // 60000 + 3120 ms gives "05:03". Milliseconds are not shown, so 20480 ms past the minute reads
    // 20.
    const std::pair<int32_t, const char *> cases[] = {
        {9 * 3600000 + 31 * 60000, "9:31:00"},
        {14 * 3600000 + 5 * 60000 + 20480, "14:05:20"},
        {5 * 60000 + 3120, "05:03"},
        {0, "00:00"},
    };
    for (const auto &[ms, expected] : cases) {
        HeatExportData d = csvExampleHeat();
        d.startLocalMs = ms;
        // Cutting at the first CR leaves the header without its line end; field 3 is the start
        // time.
        const QList<QByteArray> fields = buildHeatResultCsv(d, QStringLiteral("PC1")).split('\r').first().split(';');
        ASSERT_EQ(fields.size(), 6);
        EXPECT_EQ(fields[3], QByteArray(expected)) << ms;
    }
}

TEST(HeatResultCsv, FreeTextsCannotForgeFieldsOrLines)
{
    HeatExportData d = csvExampleHeat();
    // This text tries to close the header and add its own "end" and result line. Semicolon, CR and
    // LF each turn into one underscore, while commas stay because they do not separate fields.
    d.eventName = QStringLiteral("Reg;atta\r\nend\r\n1;9;00:01,00;+0,00");
    d.heatId = QStringLiteral("12;\n99");
    // The two-digit year gains its century in the output, 21 to 2021, and the semicolon is
    // replaced here as well.
    d.creationDate = QStringLiteral("21-06-05;09:30:12");
    const QByteArray csv = buildHeatResultCsv(d, QStringLiteral("PC;1\r"));

    const QList<QByteArray> lines = csv.split('\n');
    ASSERT_EQ(lines.size(), 6); // five CR LF lines and nothing after the last
    EXPECT_TRUE(lines.last().isEmpty());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    EXPECT_EQ(lines[0], QByteArray("Reg_atta__end__1_9_00:01,00_+0,00;12__99;2021-06-05_09:30:12;9:31:00;9:35:10;PC_1_\r"));
    EXPECT_EQ(lines[0].count(';'), 5);
    // The result lines are untouched.
    EXPECT_EQ(lines[1], QByteArray("1;3;01:45,20;+0,00\r"));
    EXPECT_EQ(lines[4], QByteArray("end\r"));
}

TEST(HeatResultCsv, WrittenInWindows1252)
{
    HeatExportData d = csvExampleHeat();
    d.eventName = QStringLiteral("Göteborg € Regatta");
    const QByteArray csv = buildHeatResultCsv(d, QStringLiteral("PC1"));
    // The euro sign tells the encodings apart: it is 0x80 in Windows-1252 and has no place in
    // Latin-1, while ö is 0xF6 in both.
    EXPECT_TRUE(csv.startsWith(QByteArray("G\xF6teborg \x80 Regatta;12;")));
}

TEST(HeatResultCsv, OnlyCodesGiveThreeFieldLinesAndTheListEndsAtTheFirstEmptyPlace)
{
    HeatExportData d = csvExampleHeat();
    // The empty third row ends the list, so the DNF in place 4 is not written. Five pieces remain:
    // header, two places, "end" and the empty rest after the last LF.
    d.rows = {codeRow(1, 4, QStringLiteral("DNS")), codeRow(2, 1, QStringLiteral("DSQ")), {}, codeRow(4, 2, QStringLiteral("DNF"))};
    const QList<QByteArray> lines = buildHeatResultCsv(d, QStringLiteral("PC1")).split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], QByteArray("1;4;DNS\r"));
    EXPECT_EQ(lines[2], QByteArray("2;1;DSQ\r"));
    EXPECT_EQ(lines[3], QByteArray("end\r"));
}

TEST(HeatResultCsv, LastCaptureThatIsNoNumberIsAnErrorBeforeAnyByte)
{
    HeatExportData d = csvExampleHeat();
    d.lastCaptureTime = QStringLiteral("9:35");
    try {
        // The result is not kept, since the call must throw before it returns any bytes.
        buildHeatResultCsv(d, QStringLiteral("PC1"));
        FAIL() << "no error";
    } catch (const KxvError &e) {
        EXPECT_EQ(e.number(), kxv_err::TypeMismatch);
    }
}

TEST(HeatResultCsv, FreeTextsThatLookLikeFormulasStartWithAQuote)
{
    const std::pair<const char *, const char *> cases[] = {
        {"=1+2", "'=1+2"}, {"+SUM(A1)", "'+SUM(A1)"}, {"-3", "'-3"}, {"@cmd", "'@cmd"}, {"Final A", "Final A"}, {"", ""},
    };
    for (const auto &[text, expected] : cases) {
        HeatExportData d = csvExampleHeat();
        d.eventName = QString::fromLatin1(text);
        d.heatId = QString::fromLatin1(text);
        const QList<QByteArray> lines = buildHeatResultCsv(d, QString::fromLatin1(text)).split('\n');
        // Drops the trailing CR, which would otherwise stay in the last field and spoil its
        // comparison.
        const QList<QByteArray> fields = lines[0].chopped(1).split(';');
        ASSERT_EQ(fields.size(), 6) << text;
        EXPECT_EQ(fields[0], QByteArray(expected)) << text;
        EXPECT_EQ(fields[1], QByteArray(expected)) << text;
        EXPECT_EQ(fields[5], QByteArray(expected)) << text;
        // Times and differences keep their signs.
        EXPECT_EQ(lines[1], QByteArray("1;3;01:45,20;+0,00\r")) << text;
    }
}

} // namespace
