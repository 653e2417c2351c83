#pragma once
// The clock calibration window "Calibrate": sets the image library's cycle counter against the
// millisecond clock. Start takes both readings; each second the rate is shown until End.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace clock_calibration {

// The counter is a fixed-point number with four decimals: raw / 10,000.
double countValue(uint64_t raw);
// (count now - count at start) per elapsed whole second (ms / 1000 rounded, a tie to even);
// nothing while less than half a second has passed.
std::optional<double> cyclesPerSecond(uint64_t startRaw, uint32_t startMs, uint64_t nowRaw, uint32_t nowMs);
// A number in the system's number format (at most four decimals for the count).
QString numberText(double value, int decimals);

} // namespace clock_calibration

class Form_calibrate : public QWidget {
public:
    explicit Form_calibrate(QWidget *parent = nullptr);

    // Tests replace the cycle counter and the millisecond clock.
    void setSources(std::function<uint64_t()> cycles, std::function<uint32_t()> clockMs);

    void Cmd_start_Click();
    void Cmd_end_Click();
    void Cmd_get_Click();
    void Timer1_Timer();
    bool timerRunning() const;

private:
    QPushButton *m_Cmd_start = nullptr;
    QPushButton *m_Cmd_end = nullptr;
    QPushButton *m_Cmd_get = nullptr;
    QLabel *m_Lbl_cycles_per_second = nullptr;
    QLabel *m_Lbl_CycleCount = nullptr;
    QTimer *m_Timer1 = nullptr;
    std::function<uint64_t()> m_cycles;
    std::function<uint32_t()> m_clockMs;
    uint64_t m_startCycles = 0;
    uint32_t m_startMs = 0;
};
