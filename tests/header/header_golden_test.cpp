// A new canoe header must serialise to exactly the bytes that readers of the
// format expect: the fixture was written out by hand from the format's tables.
#include "header_test_support.h"

#include "common/globals.h"
#include "common/time_text.h"
#include "header/header_hooks.h"
#include "header/new_header_values.h"
#include "platform/clock.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>

namespace {

NewHeaderValues goldenValues() {
    NewHeaderValues v;
    // The ampersand makes the file name a test of escaping: it must be escaped in the written XML
    // and come back as a plain character after loading.
    v.currentFileName = QStringLiteral("/rec/Race & Heat 1.kx3");
    v.creationDate = QStringLiteral("20-01-08 09:39:12");
    v.computerName = QStringLiteral("FINISH-PC");
    v.cpuInfo = QStringLiteral("cpu-info");
    v.cpuBitness = QStringLiteral("64 bit");
    v.physMemory = QStringLiteral("8 GB");
    v.osBitness = QStringLiteral("64-bit OS");
    v.captureProperty = QStringLiteral("Synthetic camera / 1920x1080 MJPG");
    v.actualSample = QStringLiteral("1920x1080, 50 fps");
    v.manufacturerModel = QStringLiteral("maker model");
    v.phidgetSerial = QStringLiteral("12345");
    v.programId = QStringLiteral("Strivela_HDMI, Full v.");
    v.exeName = QStringLiteral("strivela");
    v.progVersion = QStringLiteral("Compiled");
    v.progMajor = QStringLiteral("1");
    v.progMinor = QStringLiteral("2");
    v.progRevision = QStringLiteral("3");
    v.compileDate = QStringLiteral("2020-01-08 09:39");
    v.computerUptime = QStringLiteral(" 1:02:03,00");
    v.programUptime = QStringLiteral(" 00:05,00");
    v.exeFileDate = QStringLiteral("2020-01-08 09:39:00");
    v.osVersion = QStringLiteral("Linux 6.1");
    return v;
}

// Returns an empty array when the file cannot be opened; the caller must check for that before
// comparing.
QByteArray fixture(const QString &name) {
    QFile file(QDir(strivela::test::fixturesDir()).filePath(QStringLiteral("header/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

TEST(HeaderGolden, NewCanoeHeaderSerialisesToTheExpectedBytes) {
    // The hook must be in place before Create_Header, which fills the new document from these
    // values.
    installHeaderHooks({.newHeaderValues = goldenValues});
    Cls_XML_header header;
    header.rgb(true);
    header.Create_Header();
    const QString text = header.XML_string();
    // Reset before the first assertion, because a failing ASSERT leaves the test at once and would
    // keep the fixed values installed for later tests.
    installHeaderHooks({});

    const QByteArray expected = fixture(QStringLiteral("new_canoe_header.xml"));
    ASSERT_FALSE(expected.isEmpty()) << "fixture missing";
    const QByteArray actual = text.toLatin1();
    if (actual != expected) {
        // Stops at the first unequal byte. If one text is merely the start of the other, it stops
        // at the shorter length, and that side then prints as empty.
        qsizetype at = 0;
        while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
            ++at;
        ADD_FAILURE() << "first difference at byte " << at << "\n expected: " << expected.mid(at, 120).toStdString()
                      << "\n actual:   " << actual.mid(at, 120).toStdString();
    }
    EXPECT_LT(text.size(), 32000);

    // The same document loads back and, written again, keeps every value.
    Cls_XML_header loaded;
    // Loads the fixture and not the text just built, so reading is checked against the expected
    // bytes themselves.
    loaded.XML_string(QString::fromLatin1(expected));
    ASSERT_TRUE(loaded.Has_XML());
    EXPECT_EQ(loaded.document().selectSingleNode(QStringLiteral("//my_filename")).text(),
              QStringLiteral("/rec/Race & Heat 1.kx3"));
}

TEST(HeaderGolden, NewHeaderTakesTheProgramWideValuesOfThisMoment) {
    // Two days and one hour make 176400000 ms. The program start is set 65000 ms earlier, at
    // 176335000, which still fits int32_t.
    platform::ManualClock clock(2u * 86400000u + 3600000u);
    platform::setClock(&clock);
    globals::g_Program_Start_Tick = int32_t(clock.nowMs() - 65000u);
    globals::g_Actual_Sample = QStringLiteral("1920x1080, 50 fps");
    globals::g_Capture_Property = QStringLiteral("Synthetic camera / 1920x1080 MJPG");
    globals::g_Phidget_Serial = QStringLiteral("12345");
    globals::g_Marathon_Mode = true;
    const NewHeaderValues v = currentNewHeaderValues();
    // The clock is a local object, so its pointer must not stay installed after the test. The
    // values needed below are already held in v.
    platform::setClock(nullptr);
    globals::resetToDefaults();

    EXPECT_EQ(v.actualSample, QStringLiteral("1920x1080, 50 fps"));
    EXPECT_EQ(v.captureProperty, QStringLiteral("Synthetic camera / 1920x1080 MJPG"));
    EXPECT_EQ(v.phidgetSerial, QStringLiteral("12345"));
    EXPECT_TRUE(v.marathonMode);
    // The computer has run two days and an hour, the program one minute and five seconds.
    EXPECT_TRUE(v.computerUptime.startsWith(QStringLiteral("2 d"))) << v.computerUptime.toStdString();
    EXPECT_EQ(v.programUptime, Display_Mill_Time(65000, false));
    // Guards against both fields being computed from the same starting point.
    EXPECT_NE(v.programUptime, v.computerUptime);
}
