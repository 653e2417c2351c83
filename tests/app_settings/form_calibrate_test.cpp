// The clock calibration window: the counter shown as a four-decimal number, and its rate per
// elapsed whole second once Start has taken both readings.
#include "app/form_calibrate.h"
#include "tests/app_settings/app_settings_support.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

using namespace clock_calibration;

// The raw difference is divided by 10,000 and then by the elapsed time, rounded to whole seconds
// with ties to even. 60,000,000 raw is 6000, and 2500 ms counts as 2 s, which gives 3000. In the
// wrapped row, 0xFFFFFC18 to 1000 is 2000 ms in unsigned arithmetic, so 2000 over 2 s gives 1000.
TEST(ClockCalibration, RatePerRoundedWholeSecond)
{
    const struct {
        const char *what;
        uint64_t startRaw;
        uint32_t startMs;
        uint64_t nowRaw;
        uint32_t nowMs;
        std::optional<double> rate;
    } cases[] = {
        {"one second", 0, 1000, 30'000'000, 2000, 3000.0},
        {"2.5 s is two seconds (tie to even)", 0, 0, 60'000'000, 2500, 3000.0},
        {"3.5 s is four seconds", 0, 0, 80'000'000, 3500, 2000.0},
        {"clock wrapped", 10'000, 0xFFFFFC18u, 20'010'000, 1000, 1000.0},
        {"under half a second: no rate", 0, 0, 5'000'000, 499, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cyclesPerSecond(c.startRaw, c.startMs, c.nowRaw, c.nowMs), c.rate);
    }
}

TEST(ClockCalibration, CountHasFourDecimalsInSystemFormat)
{
    // Point and digit grouping come from the system locale, so the test holds under any setting.
    // Trailing zeros are dropped: 12500 is 1.25 and 50000 is 5.
    const QString point = QLocale::system().decimalPoint();
    EXPECT_EQ(numberText(countValue(123456789), 4), QLocale::system().toString(12345) + point + "6789");
    EXPECT_EQ(numberText(countValue(50000), 4), "5");
    EXPECT_EQ(numberText(countValue(12500), 4), "1" + point + "25");
}

class CalibrateWindow : public strivela::test::AppSettingsTest {
protected:
    QString text(const char *name) { return m_window.findChild<QLabel *>(name)->text(); }
    void click(const char *name) { m_window.findChild<QPushButton *>(name)->click(); }

    Form_calibrate m_window;
    uint64_t m_cycles = 0;
    uint32_t m_ms = 0;
};

TEST_F(CalibrateWindow, GetBeforeStartThenRateEverySecondUntilEnd)
{
    // Both sources read the fixture's members, so the test moves counter and clock by hand.
    m_window.setSources([this] { return m_cycles; }, [this] { return m_ms; });
    EXPECT_EQ(m_window.windowTitle(), "Calibrate");
    EXPECT_EQ(text("Lbl_cycles_per_second"), "Label1");
    EXPECT_FALSE(m_window.timerRunning());

    m_cycles = 70000;
    click("Cmd_get");
    EXPECT_EQ(text("Lbl_CycleCount"), "7");
    EXPECT_EQ(text("Lbl_cycles_per_second"), "Label1");

    // Start takes 70000 and 0 ms as the base. The 40,000,000 added next is 4000 over one second.
    click("Cmd_start");
    EXPECT_TRUE(m_window.timerRunning());
    m_cycles += 40'000'000;
    m_ms += 1000;
    // The timer's handler is called directly, which spares the test a real second of waiting.
    m_window.Timer1_Timer();
    EXPECT_EQ(text("Lbl_cycles_per_second"), QLocale::system().toString(4000));

    click("Cmd_end");
    EXPECT_FALSE(m_window.timerRunning());
    EXPECT_EQ(text("Lbl_cycles_per_second"), QLocale::system().toString(4000)); // keeps its last text
}

} // namespace
