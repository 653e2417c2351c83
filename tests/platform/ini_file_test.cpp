/*
 * Exercises reading, writing, removing and listing of settings against real files in a temporary
 * folder. Most tests lay down exact bytes with writeBytes, call IniFile, and compare the returned
 * value or the whole file through readAll, so a change to an unrelated line also fails the test.
 * kSample is the usual starting file; tests that edit it make the same edit on a copy named
 * `expected`. Where `expected` is carried from one write to the next, the steps depend on their
 * order.
 */
#include "platform/ini_file.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <tuple>
#include <gtest/gtest.h>
#include <optional>

using platform::IniFile;
using strivela::test::readAll;
using strivela::test::TempDataDir;

namespace {

// WriteOnly truncates, so old contents are gone, and the destructor closes the file before a test
// reads it. A failed ASSERT here leaves only this helper, not the calling test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each line serves some case: blanks around a value, an empty value, two sections differing by one
// letter, one section split over two blocks, lines that are no setting, an unclosed header, and
// bytes outside ASCII. Tests search for these lines literally, down to the blank after the 5, so
// an edit here must be repeated there.
const QByteArray kSample = "; settings of the finish line\r\n"
                           "[Settings]\r\n"
                           "cropsizeindex = 5 \r\n"
                           "customcrop=\r\n"
                           "[Canoe]\r\n"
                           "event_name=Regatta\r\n"
                           "[setting]\r\n"
                           "Lanelinelength=300\r\n"
                           "this line has no equals sign\r\n"
                           "=no name\r\n"
                           "[canoe]\r\n"
                           "Lanes=9\r\n"
                           "EVENT_NAME=second\r\n"
                           "[broken\r\n"
                           "x=1\r\n"
                           "bin\x01\xff=\x90\x81\r\n";

// Qt treats a null and an empty QString as equal, so only the optional can tell a missing key
// (nullopt) from a key with an empty value.
struct ReadCase {
    const char *section;
    const char *key;
    std::optional<QString> expected;
};

} // namespace

TEST(IniFile, ReadsWithProfileSemantics)
{
    TempDataDir dir;
    const QString path = dir.file("a.ini");
    writeBytes(path, kSample);
    const ReadCase cases[] = {
        {"settings", "cropsizeindex", "5"},           // other spelling of the section, blanks trimmed
        {"SETTINGS", "CropSizeIndex", "5"},           // key names without regard to case
        {"settings", "customcrop", QString("")},     // empty value is a value, not missing
        {"settings", "missing", std::nullopt},
        {"setting", "cropsizeindex", std::nullopt},   // "setting" is another section
        {"setting", "Lanelinelength", "300"},
        {"Canoe", "Lanes", "9"},                      // "canoe" block belongs to "Canoe"
        {"canoe", "event_name", "Regatta"},           // the first of two spellings wins
        {"broken", "x", "1"},                         // a header without "]"
        {"nosuch", "x", std::nullopt},
        {"broken", "bin\x01\xc3\xbf", QString::fromUtf8("\xc2\x90\xc2\x81")}, // undefined code-page bytes
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // The names in the table are UTF-8 while the file holds single bytes: byte FF in the file
        // is the letter written C3 BF in the table. Bytes 90 and 81, which have no character in
        // the code page, come back as U+0090 and U+0081 instead of being dropped.
        EXPECT_EQ(IniFile::read(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.expected);
    }
    // A file that does not exist and an empty path both read as a missing key.
    EXPECT_EQ(IniFile::read(dir.file("none.ini"), "settings", "x"), std::nullopt);
    EXPECT_EQ(IniFile::read(QString(), "settings", "x"), std::nullopt);
}

// The limit belongs to reading, not to storage: the write keeps all 600 characters. A read without
// a limit argument returns the first 511, -1 lifts the limit, and 3 gives "abc".
TEST(IniFile, ValueReadIsCappedAt511Characters)
{
    TempDataDir dir;
    const QString path = dir.file("a.ini");
    QString value;
    for (int i = 0; i < 600; ++i)
        value += QChar(u'a' + i % 26);
    ASSERT_TRUE(IniFile::write(path, "Canoe", "event_name", value));
    EXPECT_EQ(IniFile::read(path, "Canoe", "event_name"), value.left(511));
    EXPECT_EQ(IniFile::read(path, "Canoe", "event_name", -1), value);
    EXPECT_EQ(IniFile::read(path, "Canoe", "event_name", 3), QString("abc"));
}

TEST(IniFile, WriteChangesOnlyItsOwnLine)
{
    TempDataDir dir;
    const QString path = dir.file("a.ini");
    writeBytes(path, kSample);

    ASSERT_TRUE(IniFile::write(path, "settings", "CROPSIZEINDEX", "7"));
    QByteArray expected = kSample;
    // The key keeps the spelling found in the file, not the one passed in, while the blanks around
    // the equals sign and after the value go. QByteArray::replace changes every match, so the text
    // searched for must occur only once in the sample.
    expected.replace("cropsizeindex = 5 \r\n", "cropsizeindex=7\r\n");
    EXPECT_EQ(readAll(path), expected);

    // A new key goes to the end of the section's first block.
    ASSERT_TRUE(IniFile::write(path, "CANOE", "Goalline_spri", "512"));
    // "CANOE" matches both [Canoe] and the later [canoe]; the new line lands before [setting],
    // where the first block ends.
    expected.replace("event_name=Regatta\r\n", "event_name=Regatta\r\nGoalline_spri=512\r\n");
    EXPECT_EQ(readAll(path), expected);

    // A new section is appended.
    ASSERT_TRUE(IniFile::write(path, "windowpos", "Frm_kanot_2", "1,2,3,4"));
    // The sample already ends in a line break, so the header follows directly with no blank line
    // between.
    expected += "[windowpos]\r\nFrm_kanot_2=1,2,3,4\r\n";
    EXPECT_EQ(readAll(path), expected);
    EXPECT_EQ(IniFile::read(path, "WindowPos", "frm_kanot_2"), QString("1,2,3,4"));
}

TEST(IniFile, WritesNewFileAndFileWithoutFinalLineEnd)
{
    TempDataDir dir;
    const QString fresh = dir.file("new.ini");
    ASSERT_TRUE(IniFile::write(fresh, "settings", "dummyparam", "dummyvalue"));
    EXPECT_EQ(readAll(fresh), QByteArray("[settings]\r\ndummyparam=dummyvalue\r\n"));

    const QString unterminated = dir.file("open.ini");
    writeBytes(unterminated, "[a]\nx=1");
    ASSERT_TRUE(IniFile::write(unterminated, "a", "y", "2"));
    // The unfinished last line is closed with CR LF first; otherwise the new key would run into it
    // as "x=1y=2". The bare LF after [a] is left as it was.
    EXPECT_EQ(readAll(unterminated), QByteArray("[a]\nx=1\r\ny=2\r\n"));
    ASSERT_TRUE(IniFile::write(unterminated, "b", "z", ""));
    // Writing an empty value stores the key, so the read gives an empty string and not nullopt.
    EXPECT_EQ(IniFile::read(unterminated, "b", "z"), QString(""));
}

TEST(IniFile, TextIsWindows1252)
{
    TempDataDir dir;
    const QString path = dir.file("a.ini");
    const QString name = QString::fromUtf8("Zürich € Cup");
    ASSERT_TRUE(IniFile::write(path, "Canoe", "event_name", name));
    // In this code page ü is the single byte FC and € is 80. Checking raw bytes matters, because a
    // round trip alone would also pass if both directions used UTF-8.
    EXPECT_TRUE(readAll(path).contains("Z\xfcrich \x80 Cup"));
    EXPECT_EQ(IniFile::read(path, "Canoe", "event_name"), name);
}

// Each case would alter the file's structure or could not be read back under the same name. The
// first value, written raw, would end its line and open a new section with a key of its own.
TEST(IniFile, RefusesLineBreaksAndNameDelimiters)
{
    struct Refused {
        QString section, key, value;
    };
    const Refused cases[] = {
        {"Canoe", "event_name", "a\r\n[evil]\r\nk=v"},
        {"Canoe", "event_name", "a\nb"},
        {"Canoe", "event_name", "a\rb"},
        {"Canoe", "event_name", QString::fromLatin1("a\0b", 3)},
        {"Canoe", "a=b", "x"},
        {"Canoe", "[x", "x"},
        {"Canoe", "x]", "x"},
        {"Can]oe", "k", "x"},
        {"Canoe", "", "x"},
        {"", "k", "x"},
        {"Canoe", "; comment", "x"},
        {"Canoe", "k\n", "x"},
    };
    TempDataDir dir;
    const QString path = dir.file("a.ini");
    writeBytes(path, kSample);
    for (const Refused &c : cases) {
        SCOPED_TRACE((c.section + "/" + c.key + "=" + c.value).toStdString());
        // Declared inside the loop so that each case must supply its own message; text left from
        // an earlier case would hide a silent refusal.
        QString error;
        EXPECT_FALSE(IniFile::write(path, c.section, c.key, c.value, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(readAll(path), kSample);
    }
    QString error;
    EXPECT_FALSE(IniFile::write(QString(), "a", "b", "c", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(IniFile, MalformedFileLosesNothing)
{
    TempDataDir dir;
    const QString path = dir.file("a.ini");
    static const char raw[] = "\xEF\xBB\xBF[capture]\r\nvideoformat=3\r\n]]]\r\n[[[\n\x00\x01\x02\xff\xfe\r\r\n=\n[";
    // The explicit length keeps the zero byte in the middle, where a plain conversion from a C
    // string would stop. The minus one drops the terminator the compiler adds.
    const QByteArray garbage(raw, sizeof(raw) - 1);
    writeBytes(path, garbage);
    EXPECT_EQ(IniFile::read(path, "capture", "videoformat"), QString("3")); // despite the byte-order mark
    ASSERT_TRUE(IniFile::write(path, "capture", "videoformat", "4"));
    QByteArray expected = garbage;
    expected.replace("videoformat=3", "videoformat=4");
    EXPECT_EQ(readAll(path), expected);
    ASSERT_TRUE(IniFile::write(path, "settings", "timing", "framecount"));
    // The garbage ends in a lone "[" without a line break, so one is added before the new header.
    EXPECT_EQ(readAll(path), expected + "\r\n[settings]\r\ntiming=framecount\r\n");
    EXPECT_EQ(IniFile::read(path, "settings", "timing"), QString("framecount"));
}

TEST(IniFile, WriteReplacesTheFileAtomically)
{
    TempDataDir dir;
    const QString path = dir.file("a.ini");
    writeBytes(path, kSample);
    // Opened before the write and kept open across it, so this handle stays tied to the old
    // contents.
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    ASSERT_TRUE(IniFile::write(path, "Canoe", "event_name", "new"));
    // A reader holding the old file still sees it whole: the file was replaced, not rewritten in place.
    EXPECT_EQ(before.readAll(), kSample);
    // Hidden files are listed too, so a temporary file left behind by the write would show up
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.ini"});
}

TEST(IniFile, ReadOnlyFileAndMissingFolderFailCleanly)
{
    TempDataDir dir;
    const QString path = dir.file("a.ini");
    writeBytes(path, kSample);
    // On Unix a rename needs rights on the folder, not on the file it replaces, so the rename
    // alone would not stop a write to a read-only file.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QString error;
    EXPECT_FALSE(IniFile::write(path, "Canoe", "event_name", "x", &error));
    EXPECT_TRUE(error.contains("read-only")) << error.toStdString();
    // Cleared before each further call, or the previous message would satisfy the next check.
    error.clear();
    EXPECT_FALSE(IniFile::removeKey(path, "Canoe", "event_name", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), kSample);
    EXPECT_EQ(IniFile::read(path, "Canoe", "event_name"), QString("Regatta"));

    const QString lost = dir.file("no/such/folder/a.ini");
    error.clear();
    EXPECT_FALSE(IniFile::write(lost, "Canoe", "event_name", "x", &error));
    EXPECT_FALSE(error.isEmpty());
    // A failed write must not leave part of the folder path behind.
    EXPECT_FALSE(QDir(dir.file("no")).exists());

    error.clear();
    EXPECT_FALSE(IniFile::write(dir.path(), "Canoe", "event_name", "x", &error)); // a folder, not a file
    EXPECT_FALSE(error.isEmpty());
}

TEST(IniFile, RemoveKeyAndListings)
{
    TempDataDir dir;
    const QString path = dir.file("a.ini");
    writeBytes(path, kSample);
    // Both blocks are merged and each name is listed once in its first spelling, so EVENT_NAME
    // adds no entry.
    EXPECT_EQ(IniFile::keys(path, "CANOE"), (QStringList{"event_name", "Lanes"}));
    EXPECT_EQ(IniFile::sections(path), (QStringList{"Settings", "Canoe", "setting", "broken"}));

    // Removing only the first match would uncover the later line, and the read below would return
    // "second".
    ASSERT_TRUE(IniFile::removeKey(path, "canoe", "Event_Name")); // both blocks
    EXPECT_EQ(IniFile::read(path, "Canoe", "event_name"), std::nullopt);
    QByteArray expected = kSample;
    expected.replace("event_name=Regatta\r\n", "").replace("EVENT_NAME=second\r\n", "");
    EXPECT_EQ(readAll(path), expected);

    EXPECT_TRUE(IniFile::removeKey(path, "active_heats", "Heat0")); // missing: nothing changes
    EXPECT_EQ(readAll(path), expected);
    // Removing from a file that does not exist counts as success and must not create it.
    EXPECT_TRUE(IniFile::removeKey(dir.file("none.ini"), "a", "b"));
    EXPECT_FALSE(QFile::exists(dir.file("none.ini")));
}

TEST(IniFile, RandomDamagedFilesKeepEveryReadableValue)
{
    TempDataDir dir;
    const QString path = dir.file("a.ini");
    // The fixed seed produces the same 300 files on every run, so the round number in a failure is
    // enough to find its file again.
    QRandomGenerator random(20240601);
    // CR LF stands twice to make line ends more frequent. The zero byte is part of the set; the
    // index below leaves out only the terminator.
    const char alphabet[] = "[]=;\r\n\r\n ab AB\x00\xff\x80\x81";
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        QByteArray bytes;
        const int size = random.bounded(200);
        for (int i = 0; i < size; ++i)
            bytes.append(alphabet[random.bounded(int(sizeof(alphabet) - 1))]);
        writeBytes(path, bytes);

        // Everything readable before, by section and key.
        QList<std::tuple<QString, QString, std::optional<QString>>> before;
        for (const QString &section : IniFile::sections(path)) {
            // Damaged headers can yield names that IniFile itself rejects, an empty one for
            // instance; those are not compared.
            if (!IniFile::nameProblem(section).isEmpty())
                continue;
            for (const QString &key : IniFile::keys(path, section))
                before.append({section, key, IniFile::read(path, section, key, -1)});
        }
        ASSERT_TRUE(IniFile::write(path, "settings", "timing", "framecount"));
        EXPECT_EQ(IniFile::read(path, "settings", "timing"), QString("framecount"));
        for (const auto &[section, key, value] : before) {
            // The pair just written may change its value. The alphabet's only letters are a, b, A
            // and B, so the random bytes cannot form this pair at present.
            if (section.compare("settings", Qt::CaseInsensitive) == 0 && key.compare("timing", Qt::CaseInsensitive) == 0)
                continue;
            EXPECT_EQ(IniFile::read(path, section, key, -1), value) << section.toStdString() << "/" << key.toStdString();
        }
    }
}
