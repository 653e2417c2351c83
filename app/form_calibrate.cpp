/*
 * Finds how fast a cycle counter runs by comparing it with a millisecond clock. Start stores one
 * reading of each and starts a one-second timer; each tick reads both again and shows the average
 * rate since Start, not the rate of the last second. Get shows the current count whether or not
 * the timer runs. Both readings come through replaceable functions, so the arithmetic can be run
 * with made-up values.
 */
#include "app/form_calibrate.h"

#include "common/conversions.h"
#include "platform/clock.h"
#include "platform/image_lib.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

namespace clock_calibration {

double countValue(uint64_t raw) { return double(raw) / 10000.0; }

std::optional<double> cyclesPerSecond(uint64_t startRaw, uint32_t startMs, uint64_t nowRaw, uint32_t nowMs)
{
    // Unsigned differences: the 32-bit clock may wrap between the two readings.
    const int32_t seconds = roundHalfEven(double(uint32_t(nowMs - startMs)) / 1000.0);
    // 500 ms still rounds to 0 and gives nothing, 501 ms rounds to 1.
    if (seconds <= 0)
        return std::nullopt; // a rate over no whole second would divide by zero
    // A raw difference of 90,000,000 over 3,000 ms gives 9,000 / 3 = 3,000. Subtracting the raw
    // integers first keeps digits that a double could lose on very large readings.
    return countValue(nowRaw - startRaw) / seconds;
}

QString numberText(double value, int decimals)
{
    QString text = QLocale::system().toString(value, 'f', decimals);
    const QChar point = QLocale::system().decimalPoint().at(0);
    // Zeros are cut only behind a decimal point, otherwise "100" with no decimals would become
    // "1". With four decimals 12.5 goes from "12.5000" to "12.5", and 3 from "3.0000" to "3".
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(1);
    }
    return text;
}

} // namespace clock_calibration

Form_calibrate::Form_calibrate(QWidget *parent)
    : QWidget(parent, Qt::Window),
      m_cycles([] { return platform::image_lib::GetCycleCount(); }),
      m_clockMs([] { return platform::timeGetTime(); })
{
    setObjectName(QStringLiteral("Form_calibrate"));
    setWindowTitle(QStringLiteral("Calibrate"));
    auto *grid = new QGridLayout(this);
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto label = [this](const char *name) {
        auto *l = new QLabel(QStringLiteral("Label1"), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        return l;
    };
    m_Cmd_start = button("Cmd_start", QStringLiteral("Start"));
    m_Cmd_end = button("Cmd_end", QStringLiteral("End"));
    m_Cmd_get = button("Cmd_get", QStringLiteral("Get"));
    m_Lbl_cycles_per_second = label("Lbl_cycles_per_second");
    m_Lbl_CycleCount = label("Lbl_CycleCount");
    grid->addWidget(m_Cmd_start, 0, 0);
    grid->addWidget(m_Cmd_end, 0, 1);
    grid->addWidget(m_Lbl_cycles_per_second, 1, 0, 1, 2);
    grid->addWidget(m_Cmd_get, 2, 0);
    grid->addWidget(m_Lbl_CycleCount, 2, 1);
    m_Timer1 = new QTimer(this);
    m_Timer1->setObjectName(QStringLiteral("Timer1"));
    m_Timer1->setInterval(1000);
    connect(m_Cmd_start, &QPushButton::clicked, this, [this] { Cmd_start_Click(); });
    connect(m_Cmd_end, &QPushButton::clicked, this, [this] { Cmd_end_Click(); });
    connect(m_Cmd_get, &QPushButton::clicked, this, [this] { Cmd_get_Click(); });
    connect(m_Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

// Call this before Start: the stored start values belong to the sources in use at that time. Both
// functions must be callable, since an empty one throws when it is read.
void Form_calibrate::setSources(std::function<uint64_t()> cycles, std::function<uint32_t()> clockMs)
{
    m_cycles = std::move(cycles);
    m_clockMs = std::move(clockMs);
}

void Form_calibrate::Cmd_start_Click()
{
    // Pressing Start again restarts the interval and replaces both start values, so a new
    // measurement begins.
    m_Timer1->start();
    m_startCycles = m_cycles();
    m_startMs = m_clockMs();
}

void Form_calibrate::Cmd_end_Click() { m_Timer1->stop(); }

void Form_calibrate::Cmd_get_Click()
{
    m_Lbl_CycleCount->setText(clock_calibration::numberText(clock_calibration::countValue(m_cycles()), 4));
}

void Form_calibrate::Timer1_Timer()
{
    // Without a rate the label keeps its previous text.
    if (const auto rate = clock_calibration::cyclesPerSecond(m_startCycles, m_startMs, m_cycles(), m_clockMs()))
        m_Lbl_cycles_per_second->setText(clock_calibration::numberText(*rate, 4));
}

bool Form_calibrate::timerRunning() const { return m_Timer1->isActive(); }
