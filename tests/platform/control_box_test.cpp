// The control box layer: the simulated box and its socket, the GPIO box's line mapping and edge
// handling as plain functions (no GPIO chip on the build machines).
#include "platform/control_box.h"
#include "platform/ini_file.h"

#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <utility>
#include <vector>

using namespace platform;

namespace {
// Keeps what the box tells its listener.
struct HeardEvents : ControlBoxListener {
    int attaches = 0;
    int detaches = 0;
    // Input index and new state in the order the box reported them, so tests can check the
    // sequence as well as the content.
    std::vector<std::pair<int, bool>> changes;
    void OnAttach() override { ++attaches; }
    void OnDetach() override { ++detaches; }
    void OnInputChange(int index, bool state) override { changes.emplace_back(index, state); }
};
} // namespace

TEST(BoxCommandTest, LinesParseOrAreRefused)
{
    // Accepted lines may differ in letter case, carry extra blanks and lack the line end. An input
    // line needs an index that is neither negative nor 8, and a state of 0 or 1. For refused lines
    // only the error text is checked; their kind, index and state are fillers.
    struct Case {
        QByteArray line;
        bool ok;
        BoxCommand::Kind kind;
        int index;
        bool state;
    } cases[] = {
        {"attach\n", true, BoxCommand::Kind::Attach, 0, false},
        {"DETACH\r\n", true, BoxCommand::Kind::Detach, 0, false},
        {"input 5 1\n", true, BoxCommand::Kind::Input, 5, true},
        {"  input   0   0 ", true, BoxCommand::Kind::Input, 0, false},
        {"state", true, BoxCommand::Kind::State, 0, false},
        {"input 8 1", false, {}, 0, false},
        {"input 1 2", false, {}, 0, false},
        {"input -1 1", false, {}, 0, false},
        {"input 1", false, {}, 0, false},
        {"attach now", false, {}, 0, false},
        {"rm -rf /", false, {}, 0, false},
        {QByteArray(300, 'a'), false, {}, 0, false},
        {"", false, {}, 0, false},
    };
    for (const Case &c : cases) {
        const BoxCommandResult r = parseBoxCommand(c.line);
        // Has to stop the test on a mismatch, because the lines below read the command out of the
        // optional.
        ASSERT_EQ(r.command.has_value(), c.ok) << c.line.constData();
        if (!c.ok) {
            EXPECT_FALSE(r.error.isEmpty());
            continue;
        }
        EXPECT_EQ(r.command->kind, c.kind) << c.line.constData();
        EXPECT_EQ(r.command->index, c.index) << c.line.constData();
        EXPECT_EQ(r.command->state, c.state) << c.line.constData();
    }
}

TEST(SimulatedControlBoxTest, EventsOnlyWhileAttachedAndOnRealChanges)
{
    SimulatedControlBox box;
    HeardEvents heard;
    box.setListener(&heard);
    const auto &changes = heard.changes;
    box.setInput(1, true); // detached: no event, but the contact is set
    EXPECT_EQ(changes.size(), 0u);
    EXPECT_FALSE(box.inputState(1)); // a detached box reports nothing
    // Attaching reports no input change for contact 1, which was set before. A listener that needs
    // the starting levels has to read them with inputState.
    box.attach();
    EXPECT_TRUE(box.inputState(1));
    // Contact 1 is closed already, so setting it again is no change; only the two calls for input
    // 5 are heard.
    box.setInput(1, true);
    box.setInput(5, true);
    box.setInput(5, false);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], std::make_pair(5, true));
    EXPECT_EQ(changes[1], std::make_pair(5, false));
    box.setOutputState(0, true);
    // One digit per line, index 0 first: input 1 gives 01000000 and output 0 gives 10000000. Input
    // 5 is back at 0.
    EXPECT_EQ(box.stateLine(), "attached 1 inputs 01000000 outputs 10000000 serial 100001");
    EXPECT_TRUE(box.deviceType().contains("8/8/8"));
    EXPECT_TRUE(box.libraryVersion().contains("2.1.8"));
}

TEST(SimulatedControlBoxTest, OpenAttachesAfterTheCall)
{
    SimulatedControlBox box;
    HeardEvents heard;
    box.setListener(&heard);
    box.open();
    // open() returns before the listener hears of the attach. The report comes once the event loop
    // runs, which the wait below takes care of.
    EXPECT_EQ(heard.attaches, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard.attaches == 1; }, 1000));
    EXPECT_TRUE(box.attached());
}

TEST(SimulatedControlBoxTest, DrivenThroughItsSocketInTheDataFolder)
{
    // Declared before the box, so the folder is removed only after the box with its socket in it
    // is gone.
    QTemporaryDir dir;
    SimulatedControlBox box;
    QString error;
    ASSERT_TRUE(box.startControlChannel(dir.path(), &error)) << error.toStdString();
    EXPECT_EQ(box.controlChannelPath(), dir.filePath("strivela-box.sock"));
    // Other users of the machine may neither read nor write the socket.
    EXPECT_EQ(QFile(box.controlChannelPath()).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);
    HeardEvents heard;
    box.setListener(&heard);
    const auto &changes = heard.changes;

    QLocalSocket client;
    client.connectToServer(box.controlChannelPath());
    ASSERT_TRUE(client.waitForConnected(2000));
    // Sends the bytes and gathers the answer until its line end, a lost connection or 3 seconds.
    // The wait keeps the event loop running, which the client socket needs to take in data.
    auto ask = [&](const QByteArray &line) {
        client.write(line);
        client.flush();
        QByteArray reply;
        (void)QTest::qWaitFor([&] {
            // An answer may come in pieces, so each pass adds what has arrived since the last one.
            reply += client.readAll();
            return reply.endsWith('\n') || client.state() != QLocalSocket::ConnectedState;
        }, 3000);
        return reply;
    };
    EXPECT_EQ(ask("attach\n"), "ok\n");
    EXPECT_EQ(ask("input 2 1\n"), "ok\n");
    // A refused line gets an answer too and leaves the connection and the box's state as they
    // were, which the state line after it shows.
    EXPECT_EQ(ask("bogus\n"), "error unknown command\n");
    EXPECT_EQ(ask("state\n"), "attached 1 inputs 00100000 outputs 00000000 serial 100001\n");
    // Of all the lines sent, only "input 2 1" makes an input change; the attach is counted apart
    // from these.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(2, true));
    // A client that sends no line end is closed before it can fill memory.
    EXPECT_EQ(ask(QByteArray(4000, 'x')), "error line too long\n");
    // The error text can arrive before the disconnect is noticed, so the close needs a wait of its
    // own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }, 3000));
}

// What `echo state | socat - UNIX-CONNECT:...` does: one line, then the end of its input.
TEST(SimulatedControlBoxTest, ReplyReachesAClientThatHalfClosedAfterItsLine)
{
    QTemporaryDir dir;
    SimulatedControlBox box;
    ASSERT_TRUE(box.startControlChannel(dir.path()));
    box.attach();
    // The order matters: the state is asked for before input 5 is set, so its answer shows eight
    // open inputs.
    for (const QByteArray &line : {QByteArray("state\n"), QByteArray("input 5 1\n")}) {
        // A plain socket lets the test end its sending side alone with SHUT_WR and still read the
        // answer.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(box.controlChannelPath());
        // Strictly less leaves room for the closing zero: memcpy copies the path without one, and
        // the zeroed address supplies it.
        ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        ASSERT_EQ(::write(fd, line.constData(), size_t(line.size())), line.size());
        ::shutdown(fd, SHUT_WR);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        QByteArray reply;
        (void)QTest::qWaitFor([&] {
            char buffer[256];
            // The socket does not block: with nothing there yet, read gives -1 and the wait goes
            // on. A result of 0 means the box has closed its side, so no more can come.
            const ssize_t n = ::read(fd, buffer, sizeof(buffer));
            if (n > 0)
                reply.append(buffer, n);
            return reply.endsWith('\n') || n == 0;
        }, 3000);
        ::close(fd);
        EXPECT_EQ(reply, line.startsWith("state") ? QByteArray("attached 1 inputs 00000000 outputs 00000000 serial 100001\n")
                                                  : QByteArray("ok\n"));
    }
    // The input line took effect although its sender had stopped sending and has closed the socket
    // since.
    EXPECT_TRUE(box.inputState(5));
}

TEST(GpioLineTest, SettingsTextsToChipAndOffset)
{
    struct Case {
        const char *text;
        std::optional<GpioLine> line;
    } cases[] = {
        {"17", GpioLine{"gpiochip0", 17}},
        {" gpiochip2:4 ", GpioLine{"gpiochip2", 4}},
        {"/dev/gpiochip1:0", GpioLine{"/dev/gpiochip1", 0}},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"gpiochip0:", std::nullopt},
        {":5", std::nullopt},
        {"-1", std::nullopt},
        {"99999", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseGpioLine(QString::fromLatin1(c.text), "gpiochip0"), c.line) << c.text;
}

TEST(GpioLineTest, ConfigFromTheSettingsFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("s.ini");
    // The file does not exist yet, and without it the GPIO box is not chosen.
    EXPECT_FALSE(gpioBoxChosen(ini));
    // The first entry spells out std::pair because the list's element type is deduced from it;
    // bare braces alone could not supply one.
    for (auto [key, value] : {std::pair{"box", "gpio"}, {"gpio_chip", "gpiochip3"}, {"input0", "5"}, {"input1", "gpiochip4:6"},
                              {"input5", "nonsense"}, {"output0", "12"}, {"active_low", "False"}, {"debounce_ms", "35"},
                              {"serial", "4711"}})
        ASSERT_TRUE(IniFile::write(ini, "controlbox", key, value));
    EXPECT_TRUE(gpioBoxChosen(ini));
    const GpioBoxConfig c = gpioConfigFromSettings(ini);
    // "5" names no chip and takes gpio_chip, here gpiochip3; input1 brings its own chip and
    // ignores that default.
    EXPECT_EQ(c.inputs[0], (GpioLine{"gpiochip3", 5}));
    EXPECT_EQ(c.inputs[1], (GpioLine{"gpiochip4", 6}));
    // Input 2 has no entry and input 5 has one that cannot be read. Both stay without a line, but
    // only the unreadable one is listed in problems, with its key and text.
    EXPECT_FALSE(c.inputs[2].has_value());
    EXPECT_FALSE(c.inputs[5].has_value());
    EXPECT_EQ(c.problems, QStringList{"input5=nonsense"});
    EXPECT_EQ(c.outputs[0], (GpioLine{"gpiochip3", 12}));
    EXPECT_FALSE(c.activeLow);
    EXPECT_EQ(c.debounceMs, 35);
    EXPECT_EQ(c.serial, 4711);
}

TEST(EdgeDebouncerTest, BounceSettlesOnceAndChangesComeInArrivalOrder)
{
    EdgeDebouncer d(20);
    // reset sets the level that counts as already reported; later edges are measured against it.
    d.reset(0, false);
    d.reset(5, false);
    // Input 5 bounces first, input 0 right after; both settle.
    d.edge(5, true, 1000);
    d.edge(0, true, 1002);
    d.edge(5, false, 1003);
    d.edge(5, true, 1004);
    // At 1010 neither input has been quiet for 20 ms, so nothing is handed out yet.
    EXPECT_TRUE(d.settle(1010).empty());
    EXPECT_EQ(d.nextDueIn(1010), 12); // 5 settles at 1024, 0 at 1022: the nearer counts
    // Both are due by 1030. Input 5 comes first because its bouncing began at 1000, before input
    // 0's edge at 1002, although input 0 settles 2 ms sooner.
    const auto changes = d.settle(1030);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].input, 5);
    EXPECT_TRUE(changes[0].state);
    EXPECT_EQ(changes[1].input, 0);
    EXPECT_TRUE(d.reported(5));
    // Once handed out, a change no longer waits, so there is no next due time.
    EXPECT_FALSE(d.nextDueIn(1030).has_value());
}

TEST(EdgeDebouncerTest, GlitchBackToTheReportedLevelReportsNothing)
{
    EdgeDebouncer d(20);
    d.reset(2, false);
    d.edge(2, true, 0xFFFFFFF0u); // across the clock's wrap
    d.edge(2, false, 0xFFFFFFF5u);
    // At 0x20 the two edges are 48 and 43 ms old, well past the 20 ms, but the level is back at
    // the one reported before, so there is no change to tell.
    EXPECT_TRUE(d.settle(0x20).empty());
    EXPECT_FALSE(d.reported(2));
    d.edge(2, false, 0x30); // the reported level again: nothing waits
    EXPECT_FALSE(d.nextDueIn(0x30).has_value());
}

TEST(GpioControlBoxTest, WithoutAChipItStaysDetached)
{
    GpioBoxConfig c;
    c.inputs[0] = GpioLine{"strivela-no-such-chip", 1};
    GpioControlBox box(c);
    HeardEvents heard;
    box.setListener(&heard);
    box.open();
    // Runs the event loop for a while, so an attach reported only after open() would be counted
    // too.
    QTest::qWait(50);
    EXPECT_EQ(heard.attaches, 0);
    EXPECT_FALSE(box.attached());
    EXPECT_FALSE(box.inputState(0));
    box.setOutputState(0, true); // ignored
    EXPECT_FALSE(box.outputState(0));
    // Device type and library version are answered without an attached box, with the same marks
    // the simulated box shows.
    EXPECT_TRUE(box.deviceType().contains("8/8/8"));
    EXPECT_TRUE(box.libraryVersion().contains("2.1.8"));
}
