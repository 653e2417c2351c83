// The start link over loopback: a client speaking the wire protocol, byte for byte.
#include "common/event_log.h"
#include "common/error_handler.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/ini_access.h"
#include "station/repeated_log_lines.h"
#include "station/start_link.h"
#include "tests/station/sound_recorder.h"
#include "tests/station/station_fixture.h"
#include "tests/support/test_support.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using station::StartLink;
using station::StartLinkReceiver;

namespace {

// A client at the start of the course.
class StartClient {
public:
    // Waits up to 3 seconds. True means that the operating system has completed the connection;
    // the station may not have accepted it yet, as that takes a run of the event loop.
    bool connectTo(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(3000);
    }
    void send(const QByteArray &bytes)
    {
        // write puts the bytes in the socket's buffer and flush sends what the system takes at
        // once. The rest of a large text leaves while the event loop runs, for instance inside
        // receive.
        socket.write(bytes);
        socket.flush();
    }
    // Everything received until `count` terminators have arrived (or the wait ran out).
    QByteArray receive(int count = 1)
    {
        (void)QTest::qWaitFor([&] {
            // Client and station share this thread, so the station reads and answers while
            // qWaitFor runs the event loop. Pieces are collected because one reply may arrive in
            // several.
            received += socket.readAll();
            return received.count('%') >= count;
        }, 5000);
        // Hands over everything received, even beyond the requested terminators. After 5 seconds
        // without enough of them it returns what there is, and the caller's comparison fails.
        QByteArray out = received;
        received.clear();
        return out;
    }
    QTcpSocket socket;
    QByteArray received;
};

// A station with its start link already listening on a free port. Tests reach the port through
// link->port().
class StartLinkTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        link = std::make_unique<StartLink>(*st, 0); // any free port
        // The links are installed before switching on, so that the station's reports can reach the
        // start from the first connection.
        link->installLinks();
        // The click is a toggle: this first one switches the link on, a second one would switch it
        // off.
        link->item_tcp_Click();
        ASSERT_EQ(link->State(), StartLink::sckListening);
    }
    void TearDown() override
    {
        // The link was built on *st, so it must be gone before the base fixture takes the station
        // down.
        link.reset();
        StationTest::TearDown();
    }
    // A client connected and seen as connected by the station.
    void connect(StartClient &c)
    {
        // A failed ASSERT in a helper ends the helper, not the test that called it.
        ASSERT_TRUE(c.connectTo(link->port()));
        // This is meant for the first client. While another one is connected the condition is true
        // at once and would say nothing about the new client.
        ASSERT_TRUE(QTest::qWaitFor([&] { return link->connected(); }, 3000));
    }
    QString eventLog() const
    {
        // The file is read anew at each call, so a test can look at the log between its steps.
        return QString::fromLatin1(strivela::test::readAll(QDir(dataDir.path()).filePath(globals::kEventLogFileName)));
    }
    // A started heat: New file on panel A with Heat ID 5.
    void initiated()
    {
        newFile(0, QStringLiteral("5"));
        // The heat has a file but no start yet; m_Start_PC_Mill stays 0 until a start command
        // arrives.
        ASSERT_TRUE(st->panel(0).fileInitiated);
    }

    std::unique_ptr<StartLink> link;
};

} // namespace

TEST(StartLinkReceiverTest, KeywordsSplitAtEveryBytePositionAreFoundOnce)
{
    // The "%" around the word and the text before and after it must not hide it. With a cut at 10,
    // "Strivela Start" arrives as "xx%Strivela S" and "tart%yy"; cuts at 0 and at the full length
    // deliver it in one piece.
    for (const QByteArray &word : {QByteArray("Strivela Start"), QByteArray("Strivela Abort"), QByteArray("Strivela Ping")}) {
        for (int cut = 0; cut <= word.size(); ++cut) {
            // A new receiver for each cut, so that no tail is left over from the round before.
            StartLinkReceiver r;
            const auto a = r.receive(QByteArray("xx%") + word.left(cut));
            const auto b = r.receive(word.mid(cut) + "%yy");
            const auto c = r.receive("zz");
            auto hit = [&](const station::StartLinkCommands &x) {
                return word.endsWith("Start") ? x.start : word.endsWith("Abort") ? x.abort : x.ping;
            };
            // The third arrival holds no keyword, but the sum would become 2 if one were found
            // again in the kept tail.
            EXPECT_EQ(int(hit(a)) + int(hit(b)) + int(hit(c)), 1) << word.constData() << " cut at " << cut;
            // 13 bytes are one less than "Strivela Start" and "Strivela Abort", enough to complete
            // either with the next arrival. "Strivela Ping" is itself 13 bytes long and could fit
            // whole into the tail, so the length alone does not prevent a second hit.
            EXPECT_LE(r.tail().size(), 13);
        }
    }
}

TEST(StartLinkReceiverTest, PercentRemovedCaseKeptOrderAndRing)
{
    // "%" is taken out before the search, so "Pi%ng" still counts as a ping. Keywords are
    // case-sensitive. Byte A4 sets the ring flag and stays in the log text as its Latin-1
    // character. Two commands in one arrival set both flags, which say nothing about their order.
    struct Case {
        QByteArray in;
        bool start, abort, ping, ring;
        QString log;
    } cases[] = {
        {"xx%Strivela Pi%ngyy", false, false, true, false, "xxStrivela Pingyy"},
        {"strivela start", false, false, false, false, "strivela start"},
        {"Strivela Ping\xA4", false, false, true, true, QStringLiteral("Strivela Ping\u00A4")},
        {"Strivela AbortStrivela Start", true, true, false, false, "Strivela AbortStrivela Start"},
        {"%%%", false, false, false, false, ""},
    };
    for (const Case &c : cases) {
        // With one receiver for all rows, the tail of a row could join the beginning of the next.
        StartLinkReceiver r;
        const auto got = r.receive(c.in);
        EXPECT_EQ(got.start, c.start) << c.in.constData();
        EXPECT_EQ(got.abort, c.abort) << c.in.constData();
        EXPECT_EQ(got.ping, c.ping) << c.in.constData();
        EXPECT_EQ(got.ring, c.ring) << c.in.constData();
        EXPECT_EQ(got.logText, c.log) << c.in.constData();
    }
}

TEST(StartLinkReceiverTest, FloodStaysBoundedAndAStartAfterItIsFound)
{
    StartLinkReceiver r;
    QByteArray garbage(1 << 20, '\0');
    for (char &b : garbage)
        b = char(QRandomGenerator::global()->bounded(256));
    garbage.replace("Strivela", "strivela"); // no keyword by chance
    // The megabyte arrives as 256 pieces of 4096 bytes. Log text and tail are checked after each
    // one, since either could grow without limit if old bytes were kept.
    for (qsizetype at = 0; at < garbage.size(); at += 4096) {
        const auto got = r.receive(QByteArrayView(garbage.constData() + at, std::min<qsizetype>(4096, garbage.size() - at)));
        EXPECT_FALSE(got.start);
        EXPECT_LE(got.logText.size(), StartLinkReceiver::kMaxLogChars);
        EXPECT_LE(r.tail().size(), 13);
    }
    // Whatever random bytes are left in the tail must not spoil the keyword that follows.
    EXPECT_TRUE(r.receive("Strivela Start").start);
}

TEST(RollingTextTest, TwelveLinesInTenKeepTheNewest)
{
    Class_rolling_text log;
    // The limit is set before lines are added. Lines are numbered from 1 with the oldest first, so
    // of twelve lines in ten, number 1 is "3" (12 - 10 + 1) and number 10 is "12".
    log.Set_Lines(10);
    EXPECT_EQ(log.Num_Used_Lines(), 0);
    for (int i = 1; i <= 12; ++i)
        log.Add_Line(QString::number(i));
    EXPECT_EQ(log.Num_Used_Lines(), 10);
    EXPECT_EQ(log.Text_line(1), "3");
    EXPECT_EQ(log.Text_line(10), "12");
    // In the joined text every line ends in CR LF, the last one too.
    EXPECT_TRUE(log.allLines().startsWith("3\r\n4\r\n"));
    EXPECT_TRUE(log.allLines().endsWith("11\r\n12\r\n"));
}

TEST(RepeatedLogLinesTest, FirstAtOnceThenTheLastWithItsCountOnceAMinute)
{
    struct Step {
        const char *kind;
        const char *line;
        uint32_t tick;
        QStringList written; // by this step
    };
    const uint32_t t = 0xFFFF0000u; // the tick wraps in the middle
    // Each kind has its own minute. a2 and a3 are held, so a4 at 60000 brings out "a3 (repeated 2
    // times)" and is held itself. At 120000 the tick has wrapped to 54464, yet the minute since
    // 60000 must count as over. c1 also brings out the overdue a5: adding a line of one kind
    // releases those of others.
    const Step steps[] = {
        {"a", "a1", t, {"a1"}},
        {"a", "a2", t + 1000, {}},
        {"b", "b1", t + 2000, {"b1"}},
        {"a", "a3", t + 59999, {}},
        {"a", "a4", t + 60000, {"a3 (repeated 2 times)"}}, // a's minute is over; a4 is held
        {"b", "b2", t + 62000, {"b2"}},                      // b's minute was quiet: b2 is a first again
        {"a", "a5", t + 120000, {"a4"}},                     // one held: the line alone
        {"c", "c1", t + 200000, {"a5", "c1"}},
        {"c", "c2", t + 200001, {}},
    };
    QStringList written;
    station::RepeatedLogLines log([&](const QString &line) { written << line; });
    for (const Step &step : steps) {
        // Cleared first, so that the comparison sees what this one step wrote.
        written.clear();
        log.add(QString::fromLatin1(step.kind), QString::fromLatin1(step.line), step.tick);
        EXPECT_EQ(written, step.written) << step.line;
    }
    written.clear();
    // Writes what is held without waiting for the minute to end. c2 was held once and therefore
    // comes out without a count.
    log.flushAll();
    EXPECT_EQ(written, QStringList{"c2"});
    written.clear();
    log.add("c", "c3", t + 200002); // forgotten by flushAll: a first again
    EXPECT_EQ(written, QStringList{"c3"});
}

TEST_F(StartLinkTest, ATowerReconnectingInALoopIsLoggedOnceAMinuteWithItsCount)
{
    auto count = [this](const QString &text) { return int(eventLog().count(text)); };
    constexpr int kReconnects = 20;
    auto current = std::make_unique<StartClient>();
    connect(*current);
    // Each new client pushes out the one before. Waiting until the old socket is closed makes sure
    // the replacement has happened, so that the counts below are exact.
    for (int i = 0; i < kReconnects; ++i) {
        auto next = std::make_unique<StartClient>();
        ASSERT_TRUE(next->connectTo(link->port()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return current->socket.state() == QAbstractSocket::UnconnectedState; }, 3000));
        // The assignment also destroys the client that was replaced.
        current = std::move(next);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->connected(); }, 3000));
    // Within the minute: the first connection and the first replacement only.
    EXPECT_EQ(count("Start link: connected from 127.0.0.1:"), 1) << eventLog().toStdString();
    // In this minute there were 21 connections and 20 replacements. The first of each was written,
    // which leaves 20 and 19 held.
    EXPECT_EQ(count(" replaced"), 1) << eventLog().toStdString();

    // The fixture's clock is moved by exactly one minute, the shortest time that ends the waiting;
    // no real time passes.
    clock.advance(60000);
    auto last = std::make_unique<StartClient>();
    ASSERT_TRUE(last->connectTo(link->port()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return current->socket.state() == QAbstractSocket::UnconnectedState; }, 3000));
    // The minute is over: the last of each kind with its count.
    EXPECT_EQ(count(QStringLiteral(" (repeated %1 times)").arg(kReconnects)), 1) << eventLog().toStdString();
    // One replacement less is held than connections, because the very first client replaced
    // nobody.
    EXPECT_EQ(count(QStringLiteral(" replaced (repeated %1 times)").arg(kReconnects - 1)), 1)
        << eventLog().toStdString();
    // The second line is the one with the count. The connection that brought it out is itself held
    // now.
    EXPECT_EQ(count("Start link: connected from 127.0.0.1:"), 2) << eventLog().toStdString();

    // Switching off writes what is still held, before its own line.
    link->item_tcp_Click();
    const QString log = eventLog();
    EXPECT_EQ(count("Start link: connected from 127.0.0.1:"), 3) << log.toStdString();
    EXPECT_GT(log.indexOf("Start link switched off"), log.lastIndexOf("Start link: connected from")) << log.toStdString();
}

TEST_F(StartLinkTest, PingStartRefusalAndAbortRepliesByteForByte)
{
    initiated();
    StartClient c;
    connect(c);
    // The broken "Pi%ng" goes over the real socket here, and the reply ends with the protocol's
    // own "%".
    c.send("xx%Strivela Pi%ngyy");
    EXPECT_EQ(c.receive(), "10:11:12 Ping ACK%");

    c.send("go Strivela Start now");
    // The command is found in the middle of other text. Waiting for each reply before the next
    // send keeps the arrivals apart; the four log lines counted below depend on that.
    EXPECT_EQ(c.receive(), "10:11:12 Heat /5 /Started!%");
    EXPECT_GT(st->panel(0).m_Start_PC_Mill, 0);
    // Saved before the abort clears it, because the event log is later searched for this value.
    const int32_t startLocal = st->panel(0).m_Start_Local_Mill;

    c.send("Strivela Start");
    // A second start is refused with a message, and the abort that follows finds the heat still
    // started.
    EXPECT_EQ(c.receive(), "10:11:12 Heat A already started! (m1)#%");

    c.send("Strivela Abort");
    EXPECT_EQ(c.receive(), "10:11:12 Heat /5 /Aborted!%");
    EXPECT_EQ(st->panel(0).m_Start_PC_Mill, 0);
    // No question at the finish while the start is connected; the cleared start is in the event log.
    EXPECT_TRUE(dialogs.questions().empty()) << messages().join('|').toStdString();
    EXPECT_TRUE(eventLog().contains("Abort of Heat A, Heat ID 5, clearing start_local_mill " + QString::number(startLocal)))
        << eventLog().toStdString();

    // The received texts, "%" removed, in "From Start".
    const Class_rolling_text &from = link->fromStartLog();
    ASSERT_EQ(from.Num_Used_Lines(), 4);
    EXPECT_EQ(from.Text_line(1), "xxStrivela Pingyy");
    EXPECT_EQ(from.Text_line(4), "Strivela Abort");
}

TEST_F(StartLinkTest, StartThenAbortInOneArrivalAndPingWithRing)
{
    // The recorder registers itself as the sound output and unregisters when the test ends, so no
    // real device is needed.
    SoundRecorder sound;
    st->Load_Sounds();
    initiated();
    StartClient c;
    connect(c);
    c.send("Strivela Abort Strivela Start");
    // The abort was sent first, but the start is carried out first. In the order sent, the abort
    // would have met a heat without a start and the heat would be left started.
    EXPECT_EQ(c.receive(2), "10:11:12 Heat /5 /Started!%10:11:12 Heat /5 /Aborted!%");
    c.send("Strivela Ping \xA4");
    EXPECT_EQ(c.receive(), "10:11:12 Ping ACK%");
    ASSERT_FALSE(sound.played.empty());
    EXPECT_EQ(sound.played.back().wav, st->ringSound());
    // The ring is played without waiting, so the link is not held up by the sound.
    EXPECT_FALSE(sound.played.back().wait);
}

TEST_F(StartLinkTest, KeywordSplitAcrossTwoArrivalsStarts)
{
    initiated();
    StartClient c;
    connect(c);
    c.send("Strivela St");
    // Lets the event loop run so that the first part is delivered on its own. Without the pause
    // both parts could arrive together and the split would not be tested.
    QTest::qWait(100);
    EXPECT_EQ(st->panel(0).m_Start_PC_Mill, 0);
    c.send("art");
    EXPECT_EQ(c.receive(), "10:11:12 Heat /5 /Started!%");
}

TEST_F(StartLinkTest, MegabyteOfGarbageThenAStart)
{
    initiated();
    StartClient c;
    connect(c);
    QByteArray garbage(1 << 20, 'g');
    for (qsizetype i = 0; i < garbage.size(); i += 97)
        garbage[i] = char(QRandomGenerator::global()->bounded(256));
    garbage.replace("Strivela", "strivela");
    // The command follows the flood directly, without a separator, and must still be found.
    c.send(garbage + "Strivela Start");
    EXPECT_EQ(c.receive(), "10:11:12 Heat /5 /Started!%");
    const Class_rolling_text &from = link->fromStartLog();
    // However much arrives at once, a stored line may not exceed the limit by more than 4
    // characters.
    for (int16_t k = 1; k <= from.Num_Used_Lines(); ++k)
        EXPECT_LE(from.Text_line(k).size(), StartLinkReceiver::kMaxLogChars + 4);
}

// What has arrived is read and scanned in one pass: a flood ahead of a start costs a few passes of
// the event loop (each arrival is one line in "From Start"), not one per 64 KiB piece.
TEST_F(StartLinkTest, FourMegabytesOfGarbageThenAStartTakeFewArrivals)
{
    initiated();
    StartClient c;
    connect(c);
    int arrivals = 0;
    // The hook is called when an arrival has added its line, so counting the calls counts the
    // passes.
    link->onFromStartChanged = [&] { ++arrivals; };
    constexpr qsizetype kFlood = 4 << 20;
    QByteArray garbage(kFlood, 'g');
    for (qsizetype i = 0; i < garbage.size(); i += 97)
        garbage[i] = char(QRandomGenerator::global()->bounded(256));
    garbage.replace("Strivela", "strivela");
    c.send(garbage + "Strivela Start");
    EXPECT_EQ(c.receive(), "10:11:12 Heat /5 /Started!%");
    // Without this check a hook that is never called would satisfy the upper bound below.
    EXPECT_GT(arrivals, 0);
    // A piece of 64 KiB per pass takes at least 64 passes.
    EXPECT_LT(arrivals, kFlood / StartLink::kReadChunk / 2) << arrivals << " arrivals";
}

TEST_F(StartLinkTest, ActiveHeatReportAndOperatorSendAreLoggedToStart)
{
    StartClient c;
    connect(c);
    // Panel B has no file, so its report says "No ID" and "Not Initiated". In these reports no
    // space follows the time, unlike in the other replies.
    st->Set_Active_Heat_Start(1);
    EXPECT_EQ(c.receive(), "10:11:12Strivela Active Heat/No ID/Not Initiated%");
    st->Set_Active_heat(0);
    newFile(0, QStringLiteral("12"));
    // Two reports are waiting: one from making panel A active and one from its new file.
    EXPECT_EQ(c.receive(2), "10:11:12Strivela Active Heat/No ID/Not Initiated%10:11:12Strivela Active Heat/12/Initiated%");
    EXPECT_TRUE(link->Command_send_Click("hi"));
    // The operator's text goes out with two terminators, which is why two are awaited. Asking for
    // one could leave the second to the next receive.
    EXPECT_EQ(c.receive(2), "10:11:12 hi%%");
    const Class_rolling_text &to = link->toStartLog();
    // Three reports and the operator's text, stored without their "%".
    ASSERT_EQ(to.Num_Used_Lines(), 4);
    EXPECT_EQ(to.Text_line(3), "10:11:12Strivela Active Heat/12/Initiated");
    EXPECT_EQ(to.Text_line(4), "10:11:12 hi");
}

TEST_F(StartLinkTest, SendWithoutClientIsRefused)
{
    EXPECT_FALSE(link->Command_send_Click("hi"));
    // A text that was not sent must not appear in the log of sent texts.
    EXPECT_EQ(link->toStartLog().Num_Used_Lines(), 0);
}

TEST_F(StartLinkTest, NewClientReplacesTheCurrentOne)
{
    StartClient first, second;
    connect(first);
    // The connect helper would not do here, as the link already counts as connected through the
    // first client. The closed first socket is the sign that the second has taken over.
    ASSERT_TRUE(second.connectTo(link->port()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.socket.state() == QAbstractSocket::UnconnectedState; }, 3000));
    second.send("Strivela Ping");
    EXPECT_EQ(second.receive(), "10:11:12 Ping ACK%");
    EXPECT_TRUE(eventLog().contains(" replaced")) << eventLog().toStdString();
}

TEST_F(StartLinkTest, ClosedThenListeningAgainTwoSecondsLater)
{
    StartClient c;
    connect(c);
    EXPECT_EQ(link->stateText(), "Connected");
    c.socket.disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->State() == StartLink::sckClosed; }, 3000));
    EXPECT_EQ(link->stateText(), "Closed");
    // Still closed after 1.5 seconds: the link does not listen again at once. It then does so by
    // itself, without a click.
    QTest::qWait(1500);
    EXPECT_EQ(link->State(), StartLink::sckClosed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->State() == StartLink::sckListening; }, 3000));
    StartClient again;
    connect(again);
    again.send("Strivela Ping");
    EXPECT_EQ(again.receive(), "10:11:12 Ping ACK%");
}

TEST_F(StartLinkTest, ListenErrorIsShownOnceAndTheLinkListensWhenThePortIsFree)
{
    // The fixture's link uses any free port and could not fail, so it is replaced by one with a
    // port known to be taken.
    link.reset();
    auto blocker = std::make_unique<QTcpServer>();
    ASSERT_TRUE(blocker->listen(QHostAddress::Any, 0));
    const quint16 port = blocker->serverPort();
    // Queued before the click, because the failed listen shows its message during that call.
    dialogs.addAnswer("OK");
    link = std::make_unique<StartLink>(*st, port);
    link->item_tcp_Click();
    EXPECT_EQ(link->State(), StartLink::sckError);
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_TRUE(dialogs.questions()[0].text.startsWith("WinSock error")) << dialogs.questions()[0].text.toStdString();
    // Long enough for another try two seconds later, which fails on the same taken port.
    QTest::qWait(2500); // a second failed try says nothing more
    EXPECT_EQ(dialogs.questions().size(), 1u);
    // Frees the port. The link's own next try then succeeds without another click.
    blocker.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->State() == StartLink::sckListening; }, 5000));
    StartClient c;
    connect(c);
    c.send("Strivela Ping");
    EXPECT_EQ(c.receive(), "10:11:12 Ping ACK%");
}

TEST_F(StartLinkTest, PeersOutsideTheAllowedListAreRefusedAndLogged)
{
    link->item_tcp_Click(); // off
    Write_INI("Settings", "tcp_allowed_peers", "10.1.2.3, 192.168.7.0/24", globals::g_INI_Path);
    link->item_tcp_Click(); // on again: the setting is read
    StartClient c;
    // The connection itself succeeds even for a refused peer, since the system accepts it before
    // the link looks at the address. The refusal shows as the close that follows.
    ASSERT_TRUE(c.connectTo(link->port()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.socket.state() == QAbstractSocket::UnconnectedState; }, 3000));
    EXPECT_FALSE(link->connected());
    EXPECT_TRUE(eventLog().contains("Start link: connection from 127.0.0.1:")) << eventLog().toStdString();
    EXPECT_TRUE(eventLog().contains(" refused")) << eventLog().toStdString();

    struct Case {
        const char *address;
        bool allowed;
    } cases[] = {{"10.1.2.3", true}, {"10.1.2.4", false}, {"192.168.7.200", true}, {"::ffff:192.168.7.9", true},
                 {"192.168.8.1", false}, {"127.0.0.1", false}};
    for (const Case &k : cases)
        EXPECT_EQ(link->peerAllowed(QHostAddress(QString::fromLatin1(k.address))), k.allowed) << k.address;
    // An empty list means no restriction.
    link->setAllowedPeers({});
    EXPECT_TRUE(link->peerAllowed(QHostAddress(QStringLiteral("203.0.113.9"))));
}

TEST_F(StartLinkTest, OperatorAbortAsksAlsoWhileTheStartIsConnected)
{
    initiated();
    StartClient c;
    connect(c);
    c.send("Strivela Start");
    EXPECT_EQ(c.receive(), "10:11:12 Heat /5 /Started!%");
    // The operator's Cancel is queued before Handle_Abort asks. A connected start does not
    // suppress the question.
    dialogs.answerMessage(platform::vbCancel);
    st->Handle_Abort(0); // Escape at the finish
    ASSERT_EQ(messages(), QStringList{"Aborting heat 5 , are you sure?"});
    EXPECT_GT(st->panel(0).m_Start_PC_Mill, 0); // cancelled: the start is kept
    c.send("Strivela Abort");
    EXPECT_EQ(c.receive(), "10:11:12 Heat /5 /Aborted!%");
    EXPECT_EQ(messages().size(), 1); // the link's own abort asks nothing
}

TEST_F(StartLinkTest, FailuresInsideTheLinkGoToTheErrorHandlerWithTheirLocationTexts)
{
    globals::g_Compiled = true;
    QStringList reports;
    // Keeps the location text of each report, in the order in which they come in.
    error_handler::setReportSink([&](const QString &, int, const QString &where) { reports << where; });
    const auto fail = [] { throw KxvError(5, QStringLiteral("Invalid procedure call or argument")); };

    link->item_tcp_Click(); // off
    link->onStatusChanged = fail;
    // One failing hook gives two reports: one from the listening step and one from the click that
    // called it. The link is listening all the same.
    link->item_tcp_Click(); // on: listening, then the status refresh fails
    // Removed before the client connects, because the status change of that connection would add
    // reports of its own.
    link->onStatusChanged = nullptr;
    StartClient c;
    connect(c);
    link->onFromStartChanged = fail;
    c.send("hello");
    // Two reports come from the click and the third from the arrival. The wait is needed because
    // the text arrives through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() >= 3; }, 3000));
    link->onFromStartChanged = nullptr;
    // Replaces the link's own state text, so that the station's status refresh fails in the direct
    // call below and gives the fourth report.
    station::links().startLinkStateText = [&]() -> QString { throw KxvError(5, QStringLiteral("x")); };
    st->Update_TCP_Status();
    // The sink writes to a local list, so it must be removed before the test returns.
    error_handler::setReportSink({});
    const QString sub = QStringLiteral(" of Sub Form_capture_multi_file");
    EXPECT_EQ(reports, (QStringList{"Start_Winsock_Listen" + sub, "item_tcp_Click" + sub,
                                    "Winsock1_DataArrival" + sub, "Update_TCP_Status" + sub}));
    EXPECT_TRUE(link->connected()); // the link goes on
}
