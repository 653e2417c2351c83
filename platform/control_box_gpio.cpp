/*
 * Reads the GPIO wiring from the settings and runs the control box on those lines. tryAttach()
 * requests every wired line and puts a notifier on each input; an edge then goes through
 * readEdges() into the debouncer, and the m_settle timer brings out the levels that have held long
 * enough as input changes. A failed event read releases all lines, reports the detach and starts
 * the retry timer, which calls tryAttach() until it succeeds. Debouncing and timer delays use the
 * same program clock, so their times can be compared.
 */
#include "platform/clock.h"
#include "platform/control_box.h"
#include "platform/ini_file.h"

#include <QSocketNotifier>
#include <QTimer>

#include <gpiod.h>

#include <algorithm>
#include <map>

namespace platform {

namespace {
const QString kSection = QStringLiteral("controlbox");

QString setting(const QString &iniPath, const QString &key)
{
    return IniFile::read(iniPath, kSection, key).value_or(QString()).trimmed();
}
} // namespace

// Splits at the last colon: "gpiochip1:17" gives chip gpiochip1 and offset 17. Without a colon the
// position is -1, so the whole text is read as the offset. ":17" is refused because its chip is
// empty, and so is an offset above 4095.
std::optional<GpioLine> parseGpioLine(const QString &text, const QString &defaultChip)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const qsizetype colon = t.lastIndexOf(QLatin1Char(':'));
    const QString chip = colon < 0 ? defaultChip : t.left(colon).trimmed();
    bool ok = false;
    const uint offset = t.mid(colon + 1).trimmed().toUInt(&ok);
    if (!ok || chip.isEmpty() || offset > 4095)
        return std::nullopt;
    return GpioLine{chip, offset};
}

bool gpioBoxChosen(const QString &iniPath)
{
    return setting(iniPath, QStringLiteral("box")).compare(QLatin1String("gpio"), Qt::CaseInsensitive) == 0;
}

GpioBoxConfig gpioConfigFromSettings(const QString &iniPath)
{
    GpioBoxConfig c;
    QString chip = setting(iniPath, QStringLiteral("gpio_chip"));
    if (chip.isEmpty())
        chip = QStringLiteral("gpiochip0");
    // Serves both arrays. A malformed entry leaves its connection unwired and is noted in
    // problems; an absent one is skipped silently.
    auto readLines = [&](const char *prefix, auto &into) {
        for (int i = 0; i < int(into.size()); ++i) {
            const QString key = QLatin1String(prefix) + QString::number(i);
            const QString text = setting(iniPath, key);
            if (text.isEmpty())
                continue;
            into.at(size_t(i)) = parseGpioLine(text, chip);
            if (!into.at(size_t(i)))
                c.problems << key + QStringLiteral("=") + text;
        }
    };
    readLines("input", c.inputs);
    readLines("output", c.outputs);
    const QString low = setting(iniPath, QStringLiteral("active_low"));
    // A missing key means active low; any text other than "True" in any case or "1" turns it off.
    c.activeLow = low.isEmpty() || low.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || low == QLatin1String("1");
    bool ok = false;
    const int debounce = setting(iniPath, QStringLiteral("debounce_ms")).toInt(&ok);
    // Text that is no number, or one outside 0 to 1000, leaves the default of 20 ms.
    if (ok && debounce >= 0 && debounce <= 1000)
        c.debounceMs = debounce;
    const int serial = setting(iniPath, QStringLiteral("serial")).toInt(&ok);
    if (ok)
        c.serial = serial;
    return c;
}

// ---------------------------------------------------------------- debouncer

void EdgeDebouncer::reset(int input, bool level)
{
    // Also forgets a waiting edge, so nothing from before a reattach is reported after it.
    m_reported.at(size_t(input)) = level;
    m_pending.at(size_t(input)) = {};
}

// The first edge away from the reported level fixes the place in the order; each later edge only
// replaces the level and restarts the hold time. An edge to the level already reported is ignored
// while nothing waits.
void EdgeDebouncer::edge(int input, bool level, uint32_t nowMs)
{
    Pending &p = m_pending.at(size_t(input));
    if (!p.waiting) {
        if (level == m_reported.at(size_t(input)))
            return;
        p.waiting = true;
        p.order = m_nextOrder++;
    }
    p.level = level;
    p.lastEdgeMs = nowMs;
}

// Changes due in the same call are sorted by first edge. With 20 ms, input 3 with edges at 100 and
// 105 and input 1 with an edge at 102 are both due at 125, and input 3 comes out first.
std::vector<EdgeDebouncer::Change> EdgeDebouncer::settle(uint32_t nowMs)
{
    std::vector<std::pair<uint64_t, Change>> due;
    for (int i = 0; i < ControlBox::kInputs; ++i) {
        Pending &p = m_pending.at(size_t(i));
        if (!p.waiting || elapsedMs(p.lastEdgeMs, nowMs) < m_debounceMs)
            continue;
        p.waiting = false;
        if (p.level == m_reported.at(size_t(i)))
            continue; // bounced back
        m_reported.at(size_t(i)) = p.level;
        due.push_back({p.order, {i, p.level}});
    }
    std::sort(due.begin(), due.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Change> out;
    for (const auto &d : due)
        out.push_back(d.second);
    return out;
}

std::optional<int32_t> EdgeDebouncer::nextDueIn(uint32_t nowMs) const
{
    std::optional<int32_t> next;
    for (const Pending &p : m_pending) {
        if (!p.waiting)
            continue;
        // An overdue input gives 0, not a negative delay for the timer. With 20 ms and a last edge
        // at 105, a call at 112 gives 13.
        const int32_t in = std::max(0, m_debounceMs - elapsedMs(p.lastEdgeMs, nowMs));
        next = next ? std::min(*next, in) : in;
    }
    return next;
}

// ---------------------------------------------------------------- the box on libgpiod

struct GpioControlBox::Lines {
    std::map<QString, gpiod_chip *> chips;
    std::array<gpiod_line *, kInputs> inputs{};
    std::array<gpiod_line *, kOutputs> outputs{};
    std::array<QSocketNotifier *, kInputs> notifiers{};

    // Notifiers go first because they watch the lines' descriptors, then the lines, then the chips
    // that own them. Null entries are passed over, so a half-filled set from a failed attach is
    // released the same way.
    ~Lines()
    {
        for (QSocketNotifier *n : notifiers)
            delete n;
        for (gpiod_line *l : inputs)
            if (l)
                gpiod_line_release(l);
        for (gpiod_line *l : outputs)
            if (l)
                gpiod_line_release(l);
        for (auto &[name, chip] : chips)
            gpiod_chip_close(chip);
    }
    // Lines on the same chip share one handle. A failed open is not remembered, and the caller
    // gets null.
    gpiod_chip *chip(const QString &name)
    {
        if (auto it = chips.find(name); it != chips.end())
            return it->second;
        gpiod_chip *c = gpiod_chip_open_lookup(name.toLocal8Bit().constData());
        if (c)
            chips[name] = c;
        return c;
    }
};

// m_debouncer reads m_config, not the moved-from parameter; this relies on m_config being declared
// first.
GpioControlBox::GpioControlBox(GpioBoxConfig config, QObject *parent)
    : ControlBox(parent), m_config(std::move(config)), m_debouncer(m_config.debounceMs)
{
    m_retry = new QTimer(this);
    m_retry->setInterval(kRetryMs);
    connect(m_retry, &QTimer::timeout, this, [this] {
        if (tryAttach())
            m_retry->stop();
    });
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    connect(m_settle, &QTimer::timeout, this, [this] { settle(); });
}

// Defined here, where Lines is a complete type, as the unique_ptr needs for deleting it.
GpioControlBox::~GpioControlBox() = default;

QString GpioControlBox::deviceType() const
{
    return QStringLiteral("GPIO interface kit 8/8/8");
}

QString GpioControlBox::libraryVersion() const
{
    return controlBoxLibraryVersion() + QStringLiteral(" libgpiod ") + QString::fromLatin1(gpiod_version_string());
}

// The attempt runs from the event loop, so OnAttach never arrives inside the call to open().
void GpioControlBox::open()
{
    // A USB GPIO adapter may be plugged in later: keep trying.
    QTimer::singleShot(0, this, [this] {
        if (!tryAttach())
            m_retry->start();
    });
}

// All or nothing: the lines are gathered in a local set, and a return at the first failure
// releases those already requested. Unwired connections do not count as failures.
bool GpioControlBox::tryAttach()
{
    auto lines = std::make_unique<Lines>();
    // The inversion is left to the line request, so the rest of the code takes value 1 and a
    // rising edge as on.
    const int flags = m_config.activeLow ? GPIOD_LINE_REQUEST_FLAG_ACTIVE_LOW : 0;
    for (int i = 0; i < kInputs; ++i) {
        const auto &wired = m_config.inputs.at(size_t(i));
        if (!wired)
            continue;
        gpiod_chip *chip = lines->chip(wired->chip);
        gpiod_line *line = chip ? gpiod_chip_get_line(chip, wired->offset) : nullptr;
        if (!line || gpiod_line_request_both_edges_events_flags(line, "strivela", flags) != 0)
            return false;
        lines->inputs.at(size_t(i)) = line;
    }
    for (int i = 0; i < kOutputs; ++i) {
        const auto &wired = m_config.outputs.at(size_t(i));
        if (!wired)
            continue;
        gpiod_chip *chip = lines->chip(wired->chip);
        gpiod_line *line = chip ? gpiod_chip_get_line(chip, wired->offset) : nullptr;
        if (!line || gpiod_line_request_output(line, "strivela", 0) != 0)
            return false;
        lines->outputs.at(size_t(i)) = line;
    }
    m_lines = std::move(lines);
    for (int i = 0; i < kInputs; ++i) {
        gpiod_line *line = m_lines->inputs.at(size_t(i));
        // Events were requested before this level is read, so a change in between is not lost. An
        // unwired input or a failed read starts as off.
        m_debouncer.reset(i, line && gpiod_line_get_value(line) == 1);
        if (!line)
            continue;
        auto *n = new QSocketNotifier(gpiod_line_event_get_fd(line), QSocketNotifier::Read);
        connect(n, &QSocketNotifier::activated, this, [this, i] { readEdges(i); });
        m_lines->notifiers.at(size_t(i)) = n;
    }
    m_outputs = {};
    // Set before the notification so that the listener can already read inputs and write outputs
    // from OnAttach.
    m_attached = true;
    notifyAttach();
    return true;
}

// The timer is stopped and the lines are freed before the listener hears of the detach, so a call
// back into the box from OnDetach finds it detached.
void GpioControlBox::release()
{
    m_settle->stop();
    m_lines.reset();
    if (m_attached) {
        m_attached = false;
        notifyDetach();
    }
    m_retry->start();
}

// Takes one event per activation; if more are queued, the descriptor stays readable and the
// notifier fires again.
void GpioControlBox::readEdges(int input)
{
    gpiod_line *line = m_lines ? m_lines->inputs.at(size_t(input)) : nullptr;
    if (!line)
        return;
    gpiod_line_event event{};
    if (gpiod_line_event_read(line, &event) != 0) { // the adapter is gone
        release();
        return;
    }
    m_debouncer.edge(input, event.event_type == GPIOD_LINE_EVENT_RISING_EDGE, timeGetTime());
    // Restarting the single-shot timer replaces its earlier deadline, which is right because
    // nextDueIn() covers all waiting inputs.
    if (const auto due = m_debouncer.nextDueIn(timeGetTime()))
        m_settle->start(*due);
}

void GpioControlBox::settle()
{
    for (const EdgeDebouncer::Change &c : m_debouncer.settle(timeGetTime()))
        notifyInputChange(c.input, c.state);
    // Inputs whose edges came later may still be waiting, and no further edge might come to start
    // the timer for them.
    if (const auto due = m_debouncer.nextDueIn(timeGetTime()))
        m_settle->start(*due);
}

// Gives the debounced level last reported, not the momentary level of the line.
bool GpioControlBox::inputState(int index) const
{
    return m_attached && index >= 0 && index < kInputs && m_debouncer.reported(index);
}

bool GpioControlBox::outputState(int index) const
{
    return index >= 0 && index < kOutputs && m_outputs.at(size_t(index));
}

void GpioControlBox::setOutputState(int index, bool state)
{
    if (!m_attached || index < 0 || index >= kOutputs)
        return;
    // The state is recorded only after a successful write, so an unwired output stays off whatever
    // is asked of it.
    if (gpiod_line *line = m_lines->outputs.at(size_t(index)); line && gpiod_line_set_value(line, state ? 1 : 0) == 0)
        m_outputs.at(size_t(index)) = state;
}

} // namespace platform
