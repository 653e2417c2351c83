#pragma once
// The control box: a kit of 8 digital inputs and 8 digital outputs with attach, detach and
// input-change events, a serial number, a device type and a library version text. Two boxes
// stand behind it: a simulated box (tests drive it in-process; scripts drive it through a local
// socket in the data folder) and a box on GPIO lines through libgpiod. Every event reaches the
// program on the UI thread, in the order the box saw it, through the one listener the box is
// handed.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QLocalServer;
class QSocketNotifier;
class QTimer;

namespace platform {

// Who hears the box's events (the capture station's control-box handler).
class ControlBoxListener {
public:
    virtual ~ControlBoxListener() = default;
    virtual void OnAttach() = 0;
    virtual void OnDetach() = 0;
    virtual void OnInputChange(int index, bool state) = 0;
};

class ControlBox : public QObject {
    Q_OBJECT
public:
    static constexpr int kInputs = 8;
    static constexpr int kOutputs = 8;

    using QObject::QObject;
    ~ControlBox() override = default;

    // Starts watching for the box; OnAttach follows when it is there, also when it comes later.
    virtual void open() = 0;
    virtual bool attached() const = 0;
    virtual int32_t serialNumber() const = 0;
    virtual QString deviceType() const = 0;
    virtual QString libraryVersion() const = 0;
    // Present states; false for an index out of range or while detached.
    virtual bool inputState(int index) const = 0;
    virtual bool outputState(int index) const = 0;
    // Failures are ignored: the box may be gone.
    virtual void setOutputState(int index, bool state) = 0;

    // The box's events go to this listener from now on; nullptr: to no one.
    void setListener(ControlBoxListener *listener) { m_listener = listener; }

protected:
    void notifyAttach() { if (m_listener) m_listener->OnAttach(); }
    void notifyDetach() { if (m_listener) m_listener->OnDetach(); }
    void notifyInputChange(int index, bool state) { if (m_listener) m_listener->OnInputChange(index, state); }

private:
    ControlBoxListener *m_listener = nullptr;
};

// The library version text both boxes report; the start-up checks it.
QString controlBoxLibraryVersion();

// ---------------------------------------------------------------- simulated box

// One command line of the simulated box's socket, parsed. Lines (ASCII, LF-ended, at most
// kMaxLine bytes): "attach", "detach", "input <0-7> <0|1>", "state", "serial <number>",
// "type <text>", "version <text>".
struct BoxCommand {
    enum class Kind { Attach, Detach, Input, State, Serial, Type, Version };
    Kind kind = Kind::State;
    int index = 0;
    bool state = false;
    int32_t number = 0;
    QString text;
};
struct BoxCommandResult {
    std::optional<BoxCommand> command;
    QString error; // set when command is empty
};
BoxCommandResult parseBoxCommand(const QByteArray &line);

class SimulatedControlBox : public ControlBox {
    Q_OBJECT
public:
    static constexpr int kMaxLine = 256;
    static constexpr int32_t kDefaultSerial = 100001;
    static inline const QString kSocketName = QStringLiteral("strivela-box.sock");

    explicit SimulatedControlBox(QObject *parent = nullptr);
    ~SimulatedControlBox() override;

    // Attaches (as an event after the call) unless told not to.
    void open() override;
    bool attached() const override { return m_attached; }
    int32_t serialNumber() const override { return m_serial; }
    QString deviceType() const override { return m_type; }
    QString libraryVersion() const override { return m_version; }
    bool inputState(int index) const override;
    bool outputState(int index) const override;
    void setOutputState(int index, bool state) override;

    // What a test or the socket does to the box.
    void setAttachAtOpen(bool attach) { m_attachAtOpen = attach; }
    void attach();
    void detach();
    // The contact changes; an event only when attached and the state differs.
    void setInput(int index, bool state);
    void setSerial(int32_t serial) { m_serial = serial; }
    void setDeviceType(const QString &type) { m_type = type; }
    void setLibraryVersion(const QString &version) { m_version = version; }
    // Number of writes to the outputs (a library that refuses outputs shows none).
    int outputWrites() const { return m_outputWrites; }

    // Listens on folder/strivela-box.sock (only this user may connect). False with *error when not.
    bool startControlChannel(const QString &folder, QString *error = nullptr);
    QString controlChannelPath() const;
    // Runs one command line; the reply ("ok", "error ...", or the state line).
    QByteArray execute(const QByteArray &line);
    // "attached 1 inputs 01000100 outputs 10000000 serial 100001"
    QByteArray stateLine() const;

private:
    bool m_attached = false;
    bool m_attachAtOpen = true;
    std::array<bool, kInputs> m_inputs{};
    std::array<bool, kOutputs> m_outputs{};
    int32_t m_serial = kDefaultSerial;
    QString m_type;
    QString m_version;
    int m_outputWrites = 0;
    QLocalServer *m_server = nullptr;
};

// ---------------------------------------------------------------- GPIO box

// A GPIO line: the chip's name or path ("gpiochip0", "/dev/gpiochip1") and the line's offset.
struct GpioLine {
    QString chip;
    unsigned offset = 0;
    bool operator==(const GpioLine &) const = default;
};

// "17" (on defaultChip) or "gpiochip1:17"; nullopt for an empty or malformed text.
std::optional<GpioLine> parseGpioLine(const QString &text, const QString &defaultChip);

// Settings section [controlbox]: box=gpio|simulated, gpio_chip, input0..input7, output0..output7
// (each a line as parseGpioLine reads it; a missing key leaves that connection unwired),
// active_low (inputs read low = on, the usual contact to ground with a pull-up), debounce_ms, serial.
struct GpioBoxConfig {
    std::array<std::optional<GpioLine>, ControlBox::kInputs> inputs;
    std::array<std::optional<GpioLine>, ControlBox::kOutputs> outputs;
    bool activeLow = true;
    int debounceMs = 20;
    int32_t serial = 0;
    QStringList problems; // malformed keys, said once in the event log
};
GpioBoxConfig gpioConfigFromSettings(const QString &iniPath);
bool gpioBoxChosen(const QString &iniPath);

// Contact bounce filter: an input's new level counts once it has held for debounceMs; settled
// changes come out in the order their first edge arrived. A level that bounces back to the
// reported one before settling reports nothing.
class EdgeDebouncer {
public:
    explicit EdgeDebouncer(int debounceMs) : m_debounceMs(debounceMs) {}
    // The level the box reports before any edge (read at attach).
    void reset(int input, bool level);
    void edge(int input, bool level, uint32_t nowMs);
    struct Change {
        int input;
        bool state;
    };
    std::vector<Change> settle(uint32_t nowMs);
    // Milliseconds until the next settle has something to report; nullopt when nothing waits.
    std::optional<int32_t> nextDueIn(uint32_t nowMs) const;
    bool reported(int input) const { return m_reported.at(size_t(input)); }

private:
    struct Pending {
        bool waiting = false;
        bool level = false;
        uint32_t lastEdgeMs = 0;
        uint64_t order = 0;
    };
    int m_debounceMs;
    uint64_t m_nextOrder = 0;
    std::array<bool, ControlBox::kInputs> m_reported{};
    std::array<Pending, ControlBox::kInputs> m_pending{};
};

class GpioControlBox : public ControlBox {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 2000;
    explicit GpioControlBox(GpioBoxConfig config, QObject *parent = nullptr);
    ~GpioControlBox() override;

    void open() override;
    bool attached() const override { return m_attached; }
    int32_t serialNumber() const override { return m_config.serial; }
    QString deviceType() const override;
    QString libraryVersion() const override;
    bool inputState(int index) const override;
    bool outputState(int index) const override;
    void setOutputState(int index, bool state) override;

private:
    struct Lines;
    bool tryAttach();
    void release();
    void readEdges(int input);
    void settle();

    GpioBoxConfig m_config;
    EdgeDebouncer m_debouncer;
    std::unique_ptr<Lines> m_lines;
    std::array<bool, kOutputs> m_outputs{};
    bool m_attached = false;
    QTimer *m_retry = nullptr;
    QTimer *m_settle = nullptr;
};

// The box the settings choose: the GPIO box when [controlbox] box=gpio, else the simulated box
// with its control channel in dataFolder.
std::unique_ptr<ControlBox> makeControlBox(const QString &iniPath, const QString &dataFolder);

} // namespace platform
