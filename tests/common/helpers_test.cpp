/*
 * Pins the edge cases of the small text, path, byte and number helpers, mostly through tables of
 * input and expected output. Positions are one-based in the InStr functions but zero-based in
 * Find_Byte_Array, and several helpers keep the convention that true is -1. Failures surface in
 * two ways: File_Size throws a KxvError, while Empty_Collection catches the error, sets a global
 * flag and shows a message. The last test therefore needs scripted dialogs, and the others run
 * without any setup.
 */
#include "common/byte_helpers.h"
#include "common/file_folder_helpers.h"
#include "common/file_name_helpers.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/number_helpers.h"
#include "common/text_helpers.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace {

// '-', ':' and ',' become '_' after the last separator, while spaces and the dot before the suffix
// stay. The colon of a leading drive letter is exempt, so "C:Heat-1" changes only at its '-'.
TEST(SafeName, ReplacesOnlyInTheFileNamePart)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"Heat12 2026-03-07 14:05:09", "Heat12 2026_03_07 14_05_09"},
        {"C:Heat-1", "C:Heat_1"},                                        // drive letter's ":" stays
        {"C:\\race-2020\\Heat 1,2-3.kx3", "C:\\race-2020\\Heat 1_2_3.kx3"}, // folder names are kept
        {"/media/usb-disk/race-2020/Heat:1.kx3", "/media/usb-disk/race-2020/Heat_1.kx3"},
        {"a:", "a:"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Safe_Name(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// The later of '/' and '\\' splits the path, so "/home/u\\mixed/x\\heat.kx3" gives "heat.kx3". The
// folder part keeps its trailing separator unless drop is set, and a part number that is neither
// constant, such as 3, returns the whole path.
TEST(ParsePath, FolderAndFileNameOnBothSeparators)
{
    const struct {
        const char *path;
        int16_t part;
        bool drop;
        const char *out;
    } cases[] = {
        {"C:\\data\\heat.kx3", kPathPartFolder, false, "C:\\data\\"},
        {"C:\\data\\heat.kx3", kPathPartFolder, true, "C:\\data"},
        {"C:\\data\\heat.kx3", kPathPartFileName, false, "heat.kx3"},
        {"/home/u/data/heat.kx3", kPathPartFolder, false, "/home/u/data/"},
        {"/home/u/data/heat.kx3", kPathPartFileName, false, "heat.kx3"},
        {"/home/u\\mixed/x\\heat.kx3", kPathPartFileName, false, "heat.kx3"},
        {"/home/u/data/", kPathPartFileName, false, ""},
        {"/home/u/data/", kPathPartFolder, false, "/home/u/data/"},
        {"/home/u/data/", kPathPartFolder, true, "/home/u/data"},
        {"/home/u/data/heat.kx3", 3, false, "/home/u/data/heat.kx3"},
        {"heat.kx3", kPathPartFileName, false, "heat.kx3"}, // a bare name is no error
        {"heat.kx3", kPathPartFolder, false, ""},
        {"", kPathPartFileName, false, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParsePath(QString::fromLatin1(c.path), c.part, c.drop), QString::fromLatin1(c.out))
            << c.path << " part " << c.part << " drop " << c.drop;
}

// A trailing backslash counts as a separator too, so no slash is added after "C:\\data\\". An
// empty folder gives the bare name rather than "/a.txt", which would point at the root.
TEST(JoinPath, JoinsWithOneSlash)
{
    EXPECT_EQ(Join_Path("/data", "a.txt"), QStringLiteral("/data/a.txt"));
    EXPECT_EQ(Join_Path("/data/", "a.txt"), QStringLiteral("/data/a.txt"));
    EXPECT_EQ(Join_Path("C:\\data\\", "a.txt"), QStringLiteral("C:\\data\\a.txt"));
    EXPECT_EQ(Join_Path("", "a.txt"), QStringLiteral("a.txt"));
}

TEST(FileSuffix, TextAfterTheLastDot)
{
    EXPECT_EQ(File_Suffix("a.b.kx3"), QStringLiteral("kx3"));
    // QString compares null and empty as equal, so this accepts either for a name without a
    // suffix.
    EXPECT_EQ(File_Suffix("heat"), QString());
    EXPECT_EQ(File_Suffix("heat."), QString());
}

TEST(FileSize, BytesEmptyPathAndMissingFile)
{
    strivela::test::TempDataDir dir;
    QFile f(dir.file("five.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12345");
    f.close();
    EXPECT_EQ(File_Size(dir.file("five.bin")), 5);
    // An empty path is answered with 0, whereas a path to a missing file raises an error.
    EXPECT_EQ(File_Size(QString()), 0);
    try {
        File_Size(dir.file("missing.bin"));
        // FAIL() returns from the test, so a call that throws nothing cannot pass by skipping the
        // catch block.
        FAIL() << "no error";
    } catch (const KxvError &e) {
        EXPECT_EQ(e.number(), kxv_err::FileNotFound);
    }
}

// An end of 0 searches the whole text; otherwise the match must finish at or before end. In
// "abcabc" the second "abc" fills positions 4 to 6, so end 5 gives 1 and end 6 gives 4. An empty
// sought text returns end itself, or 0 when end lies beyond the text.
TEST(InStrLast, PositionsAreOneBased)
{
    const struct {
        const char *text;
        const char *sought;
        int32_t end;
        CompareMode mode;
        int32_t expected;
    } cases[] = {
        {"a.b.kx3", ".", 0, CompareMode::Binary, 4},
        {"a.b.kx3", ".", 3, CompareMode::Binary, 2},
        {"a.b.kx3", ".", 1, CompareMode::Binary, 0},
        {"HeatXheat", "heat", 0, CompareMode::Binary, 6},
        {"HeatXheat", "heat", 8, CompareMode::Binary, 0},
        {"HeatXheat", "heat", 8, CompareMode::Text, 1},
        {"abcabc", "abc", 5, CompareMode::Binary, 1},
        {"abcabc", "abc", 6, CompareMode::Binary, 4},
        {"abc", "", 2, CompareMode::Binary, 2},
        {"abc", "", 4, CompareMode::Binary, 0},
        {"abc", "x", 0, CompareMode::Binary, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InStr_Last(QString::fromLatin1(c.text), QString::fromLatin1(c.sought), c.end, c.mode), c.expected)
            << c.text << " / " << c.sought << " end " << c.end;
}

TEST(InStrLastFrom, LastOccurrenceAtOrAfterStart)
{
    EXPECT_EQ(InStr_Last_From(1, "abcabc", "abc"), 4);
    // The last "abc" starts at 4, before the start position 5, so nothing is found.
    EXPECT_EQ(InStr_Last_From(5, "abcabc", "abc"), 0);
    EXPECT_EQ(InStr_Last_From(1, "ABCabc", "abc", CompareMode::Text), 4);
    EXPECT_EQ(InStr_Last_From(1, "abc", "x"), 0);
}

TEST(StateTexts, WinsockAndTaskbar)
{
    const char *winsock[] = {"Closed",         "Open",          "Listening",  "Connection pending", "Resolving host",
                             "Host resolved", "Connecting", "Connected",  "Peer closing",       "Error"};
    for (int16_t s = 0; s <= 9; ++s)
        EXPECT_EQ(Winsock_State_Text(s), QString::fromLatin1(winsock[s]));
    // Numbers outside 0 to 9 are shown as they are, negative ones included, and must not index a
    // table.
    EXPECT_EQ(Winsock_State_Text(12), QStringLiteral("Status : 12"));
    EXPECT_EQ(Winsock_State_Text(-1), QStringLiteral("Status : -1"));

    EXPECT_EQ(Taskbar_State_Text(0), QStringLiteral("TaskBar not in auto-hide or always-on-top mode"));
    EXPECT_EQ(Taskbar_State_Text(1), QStringLiteral("TaskBar is in auto-hide mode"));
    EXPECT_EQ(Taskbar_State_Text(2), QStringLiteral("TaskBar always-on-top mode"));
    // The values combine as bits: 1 is auto-hide, 2 is always-on-top, and 3 is both.
    EXPECT_EQ(Taskbar_State_Text(3), QStringLiteral("TaskBar is always-on-top and auto-hide modes"));
    EXPECT_EQ(Taskbar_State_Text(7), QStringLiteral("Unknown"));
}

// True is stored as -1, so 1 counts as false here, unlike in C++. The text comparisons are exact,
// including upper and lower case.
TEST(BooleanTexts, OnlyMinusOneIsTrue)
{
    EXPECT_EQ(Bool_Text(-1), QStringLiteral("True"));
    EXPECT_EQ(Bool_Text(1), QStringLiteral("False"));
    EXPECT_EQ(Bool_Text(0), QStringLiteral("False"));
    EXPECT_TRUE(Text_Is_True("True"));
    EXPECT_FALSE(Text_Is_True("true"));
    EXPECT_FALSE(Text_Is_True("1"));
    EXPECT_EQ(Text_Is_Checked("Checked"), 1);
    EXPECT_EQ(Text_Is_Checked("checked"), 0);
    EXPECT_EQ(Bool_To_Check(-1), 1);
    EXPECT_EQ(Bool_To_Check(1), 0);
}

TEST(FourCC, BytesFromLowestToHighest)
{
    // 'R' sits in the lowest byte and comes out first, so the text reads from low to high byte.
    const int32_t rgbs = 'R' | ('G' << 8) | ('B' << 16) | ('S' << 24);
    EXPECT_EQ(FourCC_Text(rgbs), QStringLiteral("RGBS"));
    EXPECT_EQ(Long_To_Chars(rgbs), QStringLiteral("RGBS"));
    // A top byte of 0x80 or more gives that byte's Windows-1252 character (0x80 is the euro sign).
    const int32_t euro = static_cast<int32_t>('K' | ('X' << 8) | ('V' << 16) | (0x80u << 24));
    EXPECT_EQ(FourCC_Text(euro), QStringLiteral("KXV") + QChar(0x20AC));
}

TEST(StringToBytes, FitsOrLeavesZeros)
{
    // Filling with 'x' makes the zeros visible as a result of the call. Six characters do not fit
    // in four bytes, and the text is then left out entirely rather than cut to "ABCD".
    QByteArray four(4, 'x');
    String_To_Bytes("ABCDEF", four);
    EXPECT_EQ(four, QByteArray(4, '\0'));

    String_To_Bytes("AB", four);
    EXPECT_EQ(four, QByteArray("AB\0\0", 4));

    String_To_Bytes("", four);
    EXPECT_EQ(four, QByteArray("AB\0\0", 4)); // an empty text changes nothing
}

TEST(BytesToString, CutAtFirstNul)
{
    // The length 7 is passed explicitly because QByteArray would otherwise stop at the first NUL
    // and the test would never hand over the padding.
    EXPECT_EQ(Bytes_To_String(QByteArray("KXV3\0\0\0", 7)), QStringLiteral("KXV3"));
    EXPECT_EQ(Bytes_To_String(QByteArray("KXV3")), QStringLiteral("KXV3"));
    EXPECT_EQ(Bytes_To_String(QByteArray("\xE9t\xE9", 3)), QStringLiteral("\u00e9t\u00e9"));
}

TEST(FindByteArray, OffsetOrMinusOne)
{
    const QByteArray data("KXV3....KXVX", 12);
    EXPECT_EQ(Find_Byte_Array(data, "KXVX"), 8);
    EXPECT_EQ(Find_Byte_Array(data, "KXV3"), 0); // found at the very start
    // "KXVX" matches at offset 8, but the fifth byte would lie past the end of the 12-byte data,
    // so the search must stop at the bounds.
    EXPECT_EQ(Find_Byte_Array(data, "KXVXY"), -1); // partial match at the end: not found, no error
    EXPECT_EQ(Find_Byte_Array(QByteArray(), "KXV"), -1);
}

TEST(Numbers, FieldsAndFrames)
{
    const struct {
        int32_t field;
        int32_t frame;
        int16_t parity;
    } cases[] = {{0, 0, 2}, {1, 1, 1}, {2, 1, 2}, {3, 2, 1}, {4, 2, 2}, {9, 5, 1}, {10, 5, 2}};
    for (const auto &c : cases) {
        EXPECT_EQ(Half_Up(c.field), c.frame) << c.field;
        EXPECT_EQ(Field_Parity(c.field), c.parity) << c.field;
    }
    // In C++ -3 % 2 is -1, so an oddness test that compares the remainder with 1 would miss
    // negative numbers.
    EXPECT_TRUE(Is_Odd(-3));
    EXPECT_FALSE(Is_Odd(-4));
    EXPECT_EQ(Min_Long(3, -2), -2);
    EXPECT_EQ(Max_Value(2.0, 2), 2);
    // 70000 does not fit in 16 bits, so the result cannot take the type of the first argument.
    EXPECT_EQ(Max_Value(int16_t(1), 70000), 70000);
    EXPECT_EQ(No_Op_Zero(), 0);
}

} // namespace

namespace {
// A collection whose clearing fails half way.
struct BrokenCollection {
    int items = 3;
    void clear()
    {
        // The contents change before the throw, so the caller meets a half-cleared collection and
        // not an untouched one.
        items = 1;
        throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    }
};
} // namespace

TEST(EmptyCollection, AFailureSetsTheFaultFlagAndIsTold)
{
    globals::g_Fault_Flag = false;
    platform::ScriptedDialogs dialogs({"OK"});
    platform::setDialogs(&dialogs);
    std::vector<int> plain{1, 2, 3};
    Empty_Collection(plain);
    EXPECT_TRUE(plain.empty());
    EXPECT_FALSE(globals::g_Fault_Flag);
    BrokenCollection broken;
    Empty_Collection(broken); // told, never thrown on
    // The dialogs object is local, so it is detached before the ASSERT below, which could leave
    // the test early.
    platform::setDialogs(nullptr);
    EXPECT_TRUE(globals::g_Fault_Flag);
    // The flag is global and would otherwise stay set for later tests.
    globals::g_Fault_Flag = false;
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].text, QStringLiteral("Empty_Collection error 1"));
    EXPECT_EQ(dialogs.questions()[0].caption, QStringLiteral("Strivela HDMI"));
}
