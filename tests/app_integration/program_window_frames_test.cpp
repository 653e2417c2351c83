// The real executable on a virtual X display under a window manager (openbox), which frames each
// window with a title bar: every frame lies on the screen, title bar included, on a fresh data
// folder and where positions stored on a larger screen are restored. CTest starts the display
// (xvfb-run); the test starts the window manager on it.
#include "common/globals.h"
#include "platform/ini_file.h"
#include "tests/app_integration/program_folders.h"
#include "tests/app_integration/program_runner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace strivela::test;

constexpr int kFramesTimeoutMs = 60000;

QString output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

struct Framed {
    QRect frame;  // the window manager's frame, title bar included
    QRect client; // the window itself
    bool operator==(const Framed &other) const { return frame == other.frame && client == other.client; }
};

// The windows the window manager has framed, by caption. A framed window lies inside its frame,
// a child of the root window; the window manager lets go of a hidden one.
QHash<QString, Framed> framedWindows()
{
    static const QRegularExpression windowLine(
        R"(^(\s*)0x[0-9a-f]+ ("[^"]*"|\(has no name\)):.*?(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$)");
    QHash<QString, Framed> framed;
    qsizetype rootChildIndent = -1;
    QRect frame;
    for (const QString &line : output(QStringLiteral("xwininfo"), {"-root", "-tree"}).split('\n')) {
        const QRegularExpressionMatch m = windowLine.match(line);
        if (!m.hasMatch())
            continue;
        const QRect rect(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        const qsizetype indent = m.captured(1).size();
        if (rootChildIndent < 0 || indent <= rootChildIndent) {
            rootChildIndent = indent;
            frame = rect;
        } else if (m.captured(2).startsWith('"')) {
            framed.insert(m.captured(2).mid(1, m.captured(2).size() - 2), Framed{frame, rect});
        }
    }
    return framed;
}

std::optional<Framed> captioned(const QHash<QString, Framed> &windows, const QString &captionStart)
{
    for (auto it = windows.cbegin(); it != windows.cend(); ++it)
        if (it.key().startsWith(captionStart))
            return it.value();
    return std::nullopt;
}

// The frames of the windows whose captions start so, once each is framed and all have kept their
// place over two looks in a row; empty when that does not come in time.
QList<Framed> settledFrames(const QStringList &captionStarts)
{
    QList<Framed> previous;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kFramesTimeoutMs) {
        const QHash<QString, Framed> windows = framedWindows();
        QList<Framed> now;
        for (const QString &start : captionStarts)
            if (const std::optional<Framed> framed = captioned(windows, start))
                now.append(*framed);
        if (now.size() == captionStarts.size() && now == previous)
            return now;
        previous = now;
        QTest::qWait(250);
    }
    return {};
}

QSize screenSize()
{
    const QString root = output(QStringLiteral("xwininfo"), {"-root"});
    static const QRegularExpression width(R"(Width:\s*(\d+))");
    static const QRegularExpression height(R"(Height:\s*(\d+))");
    return QSize(width.match(root).captured(1).toInt(), height.match(root).captured(1).toInt());
}

// openbox on the test's display, for the test's time.
class WindowManager {
public:
    ~WindowManager()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // True once it manages the display's windows (it has announced itself on the root window).
    bool start()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_process.waitForStarted(30000))
            return false;
        return QTest::qWaitFor(
            [&] {
                return m_process.state() == QProcess::Running &&
                       output(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
            },
            kFramesTimeoutMs);
    }

private:
    QProcess m_process;
};

class ProgramWindowFramesTest : public ProgramFoldersTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X display (CTest runs this test under xvfb-run)";
        for (const char *tool : {"openbox", "xwininfo", "xprop"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
        ASSERT_NO_FATAL_FAILURE(ProgramFoldersTest::SetUp());
        ASSERT_TRUE(saveSyntheticCamera());
        ASSERT_TRUE(m_windowManager.start());
        m_screen = QRect(QPoint(0, 0), screenSize());
        ASSERT_FALSE(m_screen.isEmpty());
    }

    QString ini() const { return QDir(m_data).filePath(globals::kIniFileName); }

    ProgramRunOptions options(const QStringList &steps) const
    {
        ProgramRunOptions run;
        run.answers = {"OK", "OK", "OK", "OK"};
        run.steps = steps.join(';');
        run.environment = {{"QT_QPA_PLATFORM", "xcb"}};
        return run;
    }

    // After the step "mark:name": the frames of these windows, then the program goes on.
    QList<Framed> framesAt(const QString &name, const QStringList &captionStarts, const ProgramRunner &run) const
    {
        const QString mark = QDir(m_data).filePath(name);
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(mark) || !run.running(); }, kRunTimeoutMs) ||
            !QFileInfo::exists(mark))
            return {};
        const QList<Framed> frames = settledFrames(captionStarts);
        QFile seen(mark + "-seen");
        (void)seen.open(QIODevice::WriteOnly);
        return frames;
    }

    // The whole frame on the screen (one taller or wider than the screen from its top or left
    // edge), with a title bar above the window.
    void expectOnScreen(const QString &caption, const Framed &framed) const
    {
        const QRect &f = framed.frame;
        const bool onScreen = f.left() >= m_screen.left() && f.top() >= m_screen.top() &&
                              (f.right() <= m_screen.right() || f.width() > m_screen.width()) &&
                              (f.bottom() <= m_screen.bottom() || f.height() > m_screen.height());
        EXPECT_TRUE(onScreen) << caption.toStdString() << ": frame at "
                                                    << framed.frame.x() << ',' << framed.frame.y() << " size "
                                                    << framed.frame.width() << 'x' << framed.frame.height();
        EXPECT_GT(framed.client.top(), framed.frame.top()) << caption.toStdString() << ": no title bar";
    }

    void expectAllOnScreen(const QStringList &captions, const QList<Framed> &frames) const
    {
        ASSERT_EQ(frames.size(), captions.size()) << "not all framed: " << captions.join(", ").toStdString();
        for (qsizetype i = 0; i < captions.size(); ++i)
            expectOnScreen(captions[i], frames[i]);
    }

    WindowManager m_windowManager;
    QRect m_screen;
};

} // namespace

TEST_F(ProgramWindowFramesTest, OnAFreshDataFolderEveryTitleBarIsOnTheScreen)
{
    ProgramRunner run(m_data);
    ASSERT_TRUE(run.start(options({"Go!", "mark:replay", "waitfor:replay-seen", "Video Capture", "mark:capture",
                                   "waitfor:capture-seen", "Exit"})));
    const QStringList replayWindows = {"Strivela Video Replay", "Strivela Results"};
    expectAllOnScreen(replayWindows, framesAt("replay", replayWindows, run));
    const QStringList captureWindow = {"Strivela Capture multi-file"};
    expectAllOnScreen(captureWindow, framesAt("capture", captureWindow, run));

    ASSERT_TRUE(run.waitForEnd(kRunTimeoutMs)) << run.errors().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << run.errors().toStdString();
    EXPECT_FALSE(run.errors().contains("operator step not found")) << run.errors().toStdString();
}

TEST_F(ProgramWindowFramesTest, PositionsStoredOnALargerScreenComeBackOntoThisOne)
{
    // Marathon mode; positions in twips, 15 to the pixel.
    const QList<std::pair<QString, QString>> settings = {
        {"settings", "operatingmode=Marathon"},
        {"windowpos", "Frm_kanot_2=45000,30000,9000,15000"},             // 3000,2000: beyond this screen
        {"windowpos", "Frm_Strivela_Marathon_settime=45000,30000,0,0"},  // the same
        {"windowpos", "Form_capture_multi_file=27000,15000,0,0"},       // 1800,1000: hangs off its edges
        {"windowpos", "Form_Strivela_marathon=3000,1500,0,0"},          // 200,100: fits as it is
    };
    for (const auto &[section, entry] : settings)
        ASSERT_TRUE(platform::IniFile::write(ini(), section, entry.section('=', 0, 0), entry.section('=', 1)));

    ProgramRunner run(m_data);
    ASSERT_TRUE(run.start(options({"Go!", "mark:marathon", "waitfor:marathon-seen", "Video Capture", "mark:capture",
                                   "waitfor:capture-seen", "Exit"})));
    const QStringList marathonWindows = {"Strivela Video Replay", "Strivela Marathon Set Time",
                                         "Strivela Marathon Heat Registration"};
    const QList<Framed> marathonFrames = framesAt("marathon", marathonWindows, run);
    expectAllOnScreen(marathonWindows, marathonFrames);
    if (marathonFrames.size() == marathonWindows.size()) {
        EXPECT_EQ(marathonFrames[2].frame.topLeft(), QPoint(200, 100)); // the frame, not the window, there
    }
    const QStringList captureWindow = {"Strivela Capture multi-file"};
    const QList<Framed> captureFrames = framesAt("capture", captureWindow, run);
    expectAllOnScreen(captureWindow, captureFrames);
    if (!captureFrames.isEmpty()) {
        EXPECT_EQ(captureFrames[0].frame.bottomRight(), m_screen.bottomRight()); // moved in just so far
    }

    ASSERT_TRUE(run.waitForEnd(kRunTimeoutMs)) << run.errors().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << run.errors().toStdString();
    EXPECT_FALSE(run.errors().contains("operator step not found")) << run.errors().toStdString();
}
