/*
 * Pins down how text becomes numbers and booleans. Each conversion runs through outcome, which
 * turns either the number or the thrown KxvError into one string, so that results and failures can
 * be compared in the same table.
 */
#include "common/conversions.h"
#include "common/kxv_error.h"

#include <gtest/gtest.h>

namespace {
// Only KxvError is caught; another exception type would leave the helper and fail the test.
template <typename F>
QString outcome(F &&f) {
    try {
        return QString::number(f());
    } catch (const KxvError &e) {
        return QStringLiteral("error %1").arg(e.number());
    }
}
} // namespace

TEST(Conversions, TextToNumbers) {
    struct Row {
        const char *text;
        const char *as16;
        const char *as32;
    };
    // Halves go to the even neighbour, so 1.5 and 2.5 both give 2. Range is checked after
    // rounding: 32767.5 becomes 32768, which is error 6 for 16 bits but fits 32. Text that is not
    // wholly a number is error 13, and so is 1e999.
    const Row rows[] = {
        {"000", "0", "0"},           {"0000000", "0", "0"},       {" 42 ", "42", "42"},
        {"-7", "-7", "-7"},          {"+7", "7", "7"},            {"0.5", "0", "0"},
        {"1.5", "2", "2"},           {"2.5", "2", "2"},           {"-2.5", "-2", "-2"},
        {"32767", "32767", "32767"}, {"32768", "error 6", "32768"}, {"-32768", "-32768", "-32768"},
        {"32767.5", "error 6", "32768"}, {"40000", "error 6", "40000"}, {"99999999", "error 6", "99999999"},
        {"2147483648", "error 6", "error 6"}, {"1e3", "1000", "1000"}, {"&H10", "16", "16"},
        {"&HFFFF", "-1", "-1"},      {"", "error 13", "error 13"}, {"  ", "error 13", "error 13"},
        {"abc", "error 13", "error 13"}, {"12abc", "error 13", "error 13"}, {"1,5", "error 13", "error 13"},
        {"Y", "error 13", "error 13"}, {".", "error 13", "error 13"}, {"1e999", "error 13", "error 13"},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(outcome([&] { return cInt16(r.text); }), r.as16) << r.text;
        EXPECT_EQ(outcome([&] { return cInt32(r.text); }), r.as32) << r.text;
    }
}

TEST(Conversions, RoundingAndLeadingNumbers) {
    EXPECT_EQ(roundHalfEven(0.5), 0);
    EXPECT_EQ(roundHalfEven(1.5), 2);
    EXPECT_EQ(roundHalfEven(-1.5), -2);
    EXPECT_EQ(roundHalfEven(2.4999), 2);
    EXPECT_EQ(outcome([] { return roundHalfEven(3e9); }), "error 6");
    EXPECT_DOUBLE_EQ(cDouble(" 1.25 "), 1.25);
    EXPECT_DOUBLE_EQ(valPrefix("12.5abc"), 12.5);
    // Blanks between digits are skipped, so "1 2" reads as 12 before the x ends the number.
    EXPECT_DOUBLE_EQ(valPrefix(" 1 2 x"), 12.0);
    EXPECT_DOUBLE_EQ(valPrefix("xxxxx"), 0.0);
    EXPECT_DOUBLE_EQ(valPrefix("-3e2z"), -300.0);
    EXPECT_TRUE(isNumeric(" -1.5e2 "));
    EXPECT_TRUE(isNumeric("0000"));
    EXPECT_FALSE(isNumeric(""));
    EXPECT_FALSE(isNumeric("12 abc"));
}

TEST(Conversions, BooleanWords) {
    EXPECT_EQ(boolText(true), "True");
    EXPECT_EQ(boolText(false), "False");
    // Only the exact spelling "True" counts; case, blanks and -1 all make it false.
    for (const char *text : {"true", "TRUE", "t", "Y", "-1", " True", ""})
        EXPECT_FALSE(textIsTrue(text)) << text;
    EXPECT_TRUE(textIsTrue("True"));
}
