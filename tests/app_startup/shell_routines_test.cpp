// Restarting the start-up window, and the small shell routines other windows call: full screen,
// printer and page size, the marathon windows together.
#include "tests/app_startup/startup_fixture.h"

#include "common/globals.h"
#include "app/app_hooks.h"
#include "app/shell_routines.h"
#include "app/startup_window.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace {

// Counts the lines that begin with start; a line that holds it further in does not count.
int countOf(const QStringList &lines, const QString &start)
{
    int n = 0;
    for (const QString &line : lines)
        n += line.startsWith(start) ? 1 : 0;
    return n;
}

} // namespace

TEST_F(StartupTest, RestartProgramRebuildsCaptionOnceAndHidesDebugAgain)
{
    writeIni({});
    auto &startup = loadStartup();
    const QStringList firstLog = eventLogTexts();
    // Title and debug menu are spoiled by hand first, so the checks below fail if the restart
    // leaves either of them alone.
    startup.setWindowTitle("changed");
    startup.debugMenu()->menuAction()->setVisible(true);

    startup.Restart_program();

    EXPECT_EQ(startup.windowTitle(), "Strivela/HDMI Start Form " + globals::g_Version);
    EXPECT_FALSE(startup.debugMenu()->menuAction()->isVisible());
    // The initialisation ran already: no second set of start lines.
    EXPECT_EQ(countOf(eventLogTexts(), "++++++++++ Strivela started"), 1);
    EXPECT_EQ(eventLogTexts(), firstLog);
}

class CheckPrinter : public StartupTest {
protected:
    // The query is set through a free function and would outlast the fixture, so it is taken out
    // before the base class clears the rest.
    void TearDown() override
    {
        shell_routines::setPrinterQuery(nullptr);
        StartupTest::TearDown();
    }
};

TEST_F(CheckPrinter, PageSizeFromDefaultPrinterElseA4Numbers)
{
    using Facts = shell_routines::PrinterFacts;
    // The lambdas capture nothing and therefore convert to the plain function pointer in the query
    // column. In the second row the printer cannot be read: the count 2 is still stored, while the
    // page falls back to 11904 by 16834.
    const struct {
        const char *what;
        Facts (*query)();
        int16_t count;
        int32_t width, height;
    } cases[] = {
        {"no printer", [] { return Facts{0, false, 0, 0}; }, 0, 11904, 16834},
        {"printer unreadable", [] { return Facts{2, false, 0, 0}; }, 2, 11904, 16834},
        {"letter printer", [] { return Facts{1, true, 12240, 15840}; }, 1, 12240, 15840},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Starting values that no row expects in these fields, so one that Check_Printer left
        // unwritten shows up as a failure.
        globals::g_Page_Width = 1;
        globals::g_Page_Height = 1;
        globals::g_Printer_Count = -5;
        shell_routines::setPrinterQuery(c.query);
        Check_Printer();
        EXPECT_EQ(globals::g_Printer_Count, c.count);
        EXPECT_EQ(globals::g_Page_Width, c.width);
        EXPECT_EQ(globals::g_Page_Height, c.height);
    }
}

TEST_F(StartupTest, FullScreenCoversScreenAndTogglesTitleBar)
{
    // Null is accepted and gives 0, the same result as for a real window below, so the return
    // value does not tell the two apart.
    EXPECT_EQ(SetFormFullScreen(nullptr), 0);

    QWidget window;
    // A small rectangle away from the corner, so that a match with the screen can come from the
    // call alone.
    window.setGeometry(50, 60, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect screen = window.screen()->geometry();

    EXPECT_EQ(SetFormFullScreen(&window), 0);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.geometry(), screen);
    EXPECT_TRUE(window.isVisible());

    SetFormFullScreen(&window); // the title bar comes back; the window still covers the screen
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.geometry(), screen);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(StartupTest, MarathonWindowsShownTogetherSetTimeOwnedByReplay)
{
    QWidget replay;
    bool heatVisible = false;
    bool setTimeVisible = false;
    QWidget *owner = nullptr;
    // The replay hook supplies the window that has to arrive as the owner in the set-time hook;
    // comparing addresses below proves that it was passed through.
    appHooksToChange().replay.window = [&] { return &replay; };
    appHooksToChange().marathon.setHeatWindowVisible = [&](bool v) { heatVisible = v; };
    appHooksToChange().marathon.setSetTimeVisible = [&](bool v, QWidget *o) {
        setTimeVisible = v;
        owner = o;
    };

    Show_Marathon_Windows(true);
    EXPECT_TRUE(heatVisible);
    EXPECT_TRUE(setTimeVisible);
    EXPECT_EQ(owner, &replay);

    // Hiding is checked by the two flags; which owner is passed along with false is left open.
    Show_Marathon_Windows(false);
    EXPECT_FALSE(heatVisible);
    EXPECT_FALSE(setTimeVisible);
}
