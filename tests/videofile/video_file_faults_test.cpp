// Recordings as a new user meets them: one read-only recording among writable ones, damaged
// first or second records, the drive of the open file and read errors told to the operator.
#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/globals.h"
#include "header/cls_xml_header.h"
#include "platform/dialogs.h"
#include "platform/drive_type.h"
#include "tests/support/file_override.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/kx3_format.h"

#include <QFile>
#include <gtest/gtest.h>

#include <climits>

using strivela::test::readAll;

namespace {
// One call of the report sink, kept in the order of arrival so that tests can count the reports
// and check the number and location passed with each.
struct Report {
    QString description;
    int number;
    QString location;
};

// Catches both ways a fault can reach the operator: dialog texts through the scripted dialogs, and
// error handler calls in reports. The two are counted separately, because a damaged record may
// show up in one and not the other.
class VideoFileFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDialogs(&dialogs);
        globals::g_Data_Folder = dir.path();
        error_handler::setReportSink([this](const QString &d, int n, const QString &l) { reports.push_back({d, n, l}); });
    }
    void TearDown() override
    {
        // The sink captures this fixture and the dialogs are its member, so both are detached
        // here, before the fixture is destroyed and the global hooks would point at dead objects.
        error_handler::setReportSink({});
        platform::setDialogs(nullptr);
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &q : dialogs.questions())
            texts << q.text;
        return texts;
    }
    strivela::test::TempDataDir dir;
    platform::ScriptedDialogs dialogs;
    std::vector<Report> reports;
};

// Overwrites bytes in place. ReadWrite is needed because WriteOnly alone would truncate the
// recording to nothing. The file is closed and flushed when f goes out of scope, so a handler
// opened afterwards sees the change.
bool writeBytes(const QString &path, qint64 at, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.seek(at) && f.write(bytes) == bytes.size();
}

// Gives a value the byte order it has in a record: 20001 (0x4E21) becomes 21 4E 00 00, and -1
// becomes four FF bytes.
QByteArray le32(int32_t v)
{
    QByteArray b(4, '\0');
    kx3::putLe32(reinterpret_cast<uint8_t *>(b.data()), v);
    return b;
}
} // namespace

// After a read-only recording, a writable one opened on the same object takes a finish time again.
TEST_F(VideoFileFaults, ReadOnlyStateIsDecidedAtEachOpen)
{
    const QString readOnly = dir.file(QStringLiteral("Heat1_ro.kx3"));
    const QString writable = dir.file(QStringLiteral("Heat2_rw.kx3"));
    kx3synth::Options o;
    o.frames = 4;
    ASSERT_EQ(kx3synth::makeRecording(readOnly, o), QString());
    ASSERT_EQ(kx3synth::makeRecording(writable, o), QString());
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    strivela::test::WithoutFileOverride asOrdinaryUser; // root would write it anyway
    // Tries a real open instead of trusting the permission bits, since some users can write
    // regardless of them. The skip leaves the test at once, as Read_only() could not become true.
    if (QFile file(readOnly); file.open(QIODevice::ReadWrite))
        GTEST_SKIP() << "this user may write any file";
    {
        // One object serves both files, so a read-only state left over from the first would show
        // in the second. The inner scope destroys it before the file is checked.
        cls_VideoFile_handler player; // as the replay window uses it: close, name, open
        player.Close_File();
        player.setFile_name(readOnly);
        player.Open_RGB_File();
        ASSERT_TRUE(player.File_open());
        EXPECT_TRUE(player.Read_only());
        player.Close_File();
        player.setFile_name(writable);
        player.Open_RGB_File();
        ASSERT_TRUE(player.File_open());
        EXPECT_FALSE(player.Read_only());
        player.setHeat_time(1, 3, 61234);
        player.Write_XML_Header();
        player.Close_File();
    }
    EXPECT_FALSE(messages().contains(QStringLiteral("File is read-only!"))) << messages().join('|').toStdString();
    // A fresh handler has nothing in memory from the writing one, so 61234 can only come from the
    // header stored on disk.
    cls_VideoFile_handler check;
    check.setFile_name(writable);
    check.Open_RGB_File();
    ASSERT_TRUE(check.File_open());
    EXPECT_EQ(check.Heat_time(1, 3), 61234);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner);
}

// A damaged first or second record: the recording opens, the damaged records are named once,
// every other frame reads and decodes.
TEST_F(VideoFileFaults, DamagedFirstOrSecondRecordHidesNothingElse)
{
    constexpr int kFrames = 73;
    constexpr int kBuffer = 20000;
    // The buffer plus the fixed overhead gives 20000 + 58 = 20058 bytes, the distance from one
    // record to the next.
    constexpr int kRecord = kBuffer + kx3::kRecordOverhead;
    struct Damage {
        const char *name;
        int offset; // in the record
        QByteArray bytes;
    };
    // Offset 32 holds the JPEG length, 0 the opening marker, 44 the dimension count and 46 the
    // buffer's element count. The last matters beyond its own record: if 19000 were believed,
    // records would seem 19058 bytes long and later ones would no longer line up.
    const Damage damages[] = {
        {"JPEG length -1", 32, le32(-1)},
        {"JPEG length -2^31", 32, le32(INT32_MIN)},
        {"JPEG length 2^31-1", 32, le32(INT32_MAX)},
        {"JPEG length buffer + 1", 32, le32(kBuffer + 1)},
        {"marker", 0, QByteArray("RGBX")},
        {"descriptor dimensions", 44, QByteArray::fromHex("0200")},
        {"descriptor elements", 46, le32(kBuffer - 1000)},
        {"flipped bits", 46, QByteArray::fromHex("20")}, // 20000 (0x4E20) becomes 0x4E00 in its low byte
    };
    kx3synth::Options o;
    o.frames = kFrames;
    o.bufferSize = kBuffer;
    o.width = 160;
    o.height = 120;
    const QString good = dir.file(QStringLiteral("good.kx3"));
    ASSERT_EQ(kx3synth::makeRecording(good, o), QString());
    const QByteArray original = readAll(good);
    ASSERT_EQ(original.size(), kx3::kHeaderBlockSize + kFrames * kRecord);
    for (const int record : {1, 2}) {
        for (const Damage &d : damages) {
            SCOPED_TRACE(std::string(d.name) + " in record " + std::to_string(record));
            // The record number and the index in the table make each name unique. QFile::copy
            // refuses to overwrite, so a repeated name would fail on the next line.
            const QString path = dir.file(QStringLiteral("damaged_%1_%2.kx3").arg(record).arg(&d - damages));
            ASSERT_TRUE(QFile::copy(good, path));
            QByteArray bytes = d.bytes;
            if (QByteArray(d.name) == "flipped bits") // flip bits of the stored byte, whatever it is
                bytes[0] = char(original.at(kx3::kHeaderBlockSize + (record - 1) * kRecord + d.offset) ^ 0x20);
            // Records are numbered from 1, so the JPEG length of record 2 lies at 32016 + 1 *
            // 20058 + 32 = 52106.
            ASSERT_TRUE(writeBytes(path, kx3::kHeaderBlockSize + (record - 1) * kRecord + d.offset, bytes));
            // The dialogs live as long as the fixture and collect questions over all rounds, so
            // each round compares with the count at its start. The reports are simply emptied.
            const size_t asked = dialogs.questions().size();
            reports.clear();

            cls_VideoFile_handler f;
            f.setFile_name(path);
            f.Open_RGB_File();
            ASSERT_TRUE(f.File_open());
            EXPECT_EQ(f.num_Frames(), kFrames);
            EXPECT_EQ(f.Damaged_Records(), std::vector<int16_t>{int16_t(record)});
            // The last record is read at the open as ever: its values are the last sample's.
            EXPECT_EQ(f.Capture_HDMI_events(), kFrames);
            ASSERT_EQ(dialogs.questions().size(), asked + 1);
            const QString said = dialogs.questions().back().text;
            // The full stop straight after the number is part of the check: a list naming a second
            // record, or a wrong one such as 12 for 1, would not match.
            EXPECT_TRUE(said.startsWith(QStringLiteral("Damaged records in ") + path + QStringLiteral(": ") +
                                        QString::number(record) + QStringLiteral(".")))
                << said.toStdString();
            EXPECT_TRUE(readAll(event_log::path()).contains(("Damaged records in " + path).toUtf8()));
            for (int n = 1; n <= kFrames; ++n) {
                f.Read_RGB_sample(int16_t(n), true);
                if (n == record) {
                    EXPECT_TRUE(videofile::g_Read_Failure);
                    EXPECT_EQ(f.Frame_Bitmap().pixel(2, 2), 0xFF0000u); // the corrupted-frame picture
                    continue;
                }
                ASSERT_FALSE(videofile::g_Read_Failure) << "frame " << n;
                // The synthesized recording numbers its events from 1, so this value proves that
                // the record read is really number n and not a neighbour reached through a wrong
                // record length.
                EXPECT_EQ(f.Capture_HDMI_events(), n);
                EXPECT_EQ(f.Frame_Bitmap().Width(), 160);
                EXPECT_NE(f.Frame_Bitmap().pixel(2, 2), 0xFF0000u) << "frame " << n;
            }
            // Named once at the open: showing it again opens no report.
            EXPECT_TRUE(reports.empty()) << reports.front().description.toStdString();
            EXPECT_EQ(dialogs.questions().size(), asked + 1);
        }
    }
}

// A damaged record met while stepping goes to the error handler once, with the routine's location.
TEST_F(VideoFileFaults, ReadErrorGoesToTheErrorHandlerOnce)
{
    kx3synth::Options o;
    o.frames = 6;
    o.bufferSize = 20000;
    const QString path = dir.file(QStringLiteral("heat.kx3"));
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    // Three whole records are skipped, so the fourth gets the impossible length. It is neither
    // among the first two nor the last, and the open passes without a report.
    ASSERT_TRUE(writeBytes(path, kx3::kHeaderBlockSize + 3 * 20058 + 32, le32(-5)));
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    ASSERT_TRUE(f.File_open());
    EXPECT_TRUE(reports.empty());
    f.Read_RGB_sample(4, true);
    EXPECT_TRUE(videofile::g_Read_Failure);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].location, QStringLiteral("Read_RGB_sample of Class Module Class_RGB_file_handler"));
    EXPECT_EQ(reports[0].number, 9);
    f.Read_RGB_sample(5, true);
    // Moving to 5 and back asks for the damaged record anew. The read must fail again, while the
    // report count stays at 1.
    f.Read_RGB_sample(4, true);
    EXPECT_TRUE(videofile::g_Read_Failure);
    EXPECT_EQ(reports.size(), 1u);
    // A record that is simply not there (past the end) is not reported.
    f.Read_RGB_sample(40, true);
    EXPECT_TRUE(videofile::g_Read_Failure);
    EXPECT_EQ(reports.size(), 1u);
}

// The setter reaches the header object at once, but Close_File_clean writes nothing back, so the
// file must stay identical byte for byte.
TEST_F(VideoFileFaults, SampleSizeSetGoesIntoTheHeaderInMemory)
{
    kx3synth::Options o;
    o.frames = 3;
    const QString path = dir.file(QStringLiteral("heat.kx3"));
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    const QByteArray before = readAll(path);
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    f.setRGB_Sample_Size(123456);
    EXPECT_EQ(f.header().RGB_Sample_Size(), 123456);
    f.Close_File_clean();
    EXPECT_EQ(readAll(path), before);
}

TEST_F(VideoFileFaults, DriveOfTheOpenFileIsTakenAndClearedAtClose)
{
    kx3synth::Options o;
    o.frames = 3;
    const QString path = dir.file(QStringLiteral("heat.kx3"));
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    // The expected drive is looked up at run time, because the temporary folder may lie on a
    // different kind of file system on each machine.
    const platform::Drive expected = platform::driveOfPath(path);
    cls_VideoFile_handler f;
    EXPECT_EQ(f.DriveType(), 0);
    ASSERT_TRUE(f.Open_File(path));
    ASSERT_TRUE(f.File_open());
    EXPECT_EQ(f.DriveType(), expected.type);
    // The comparison above would also hold if both lookups had failed in the same way, so the
    // failure code is ruled out separately.
    EXPECT_NE(f.DriveType(), platform::DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(f.Drive_Root(), expected.root);
    EXPECT_TRUE(path.startsWith(f.Drive_Root()));
    f.Close_File();
    EXPECT_EQ(f.DriveType(), 0);
    EXPECT_TRUE(f.Drive_Root().isEmpty());
}

TEST(DriveTypeCode, KindsOfFileSystem)
{
    struct Case {
        const char *type;
        const char *device;
        // Three states: removable, not removable, or no value when that is not known. An ext4 disk
        // counts as fixed in both of the last two.
        std::optional<bool> removable;
        int code;
    };
    const Case cases[] = {
        {"ext4", "/dev/sda1", false, platform::DRIVE_FIXED},
        {"ext4", "/dev/sda1", std::nullopt, platform::DRIVE_FIXED},
        {"vfat", "/dev/sdb1", true, platform::DRIVE_REMOVABLE},
        {"nfs4", "server:/export", std::nullopt, platform::DRIVE_REMOTE},
        {"cifs", "//server/share", std::nullopt, platform::DRIVE_REMOTE},
        {"iso9660", "/dev/sr0", true, platform::DRIVE_CDROM},
        {"tmpfs", "tmpfs", std::nullopt, platform::DRIVE_RAMDISK},
        {"overlay", "overlay", std::nullopt, platform::DRIVE_UNKNOWN},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::driveTypeCode(c.type, QString::fromLatin1(c.device), c.removable), c.code) << c.type;
    // An empty path belongs to no drive and must give the code for a missing root, not the unknown
    // type that overlay gets.
    EXPECT_EQ(platform::driveOfPath(QString()).type, platform::DRIVE_NO_ROOT_DIR);
}
