// The two marathon windows as the shell shows and hides them.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "common/common_hooks.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/window_registry.h"
#include "marathon/form_strivela_marathon.h"
#include "marathon/frm_strivela_marathon_settime.h"
#include "marathon/marathon_windows.h"

namespace {

WindowRegistry &registry() { return WindowRegistry::instance(); }

// No event loop runs in these tests, so windows released with deleteLater would linger; sending
// the posted DeferredDelete events destroys them now.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A stand-in for the replay window that owns the set-time window.
class OwnerWindow : public QWidget, public FormLifecycle {};

// Starts each test as if initialisation were done and counts the runs of the initialise hook, so a
// test can tell whether loading a window asked for it.
class MarathonWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Does nothing when the last window unloads, so the unloads in these tests set off no
        // other handler.
        registry().setOnEmpty([] {});
        globals::g_Initialised = true;
        installCommonHooks({.initialise = [this] {
            ++m_initialisations;
            globals::g_Initialised = true;
        }});
    }
    void TearDown() override
    {
        // Windows are unloaded and really deleted first, while the hooks and the global flag they
        // may use are still in place.
        registry().unloadAll();
        flushDeletes();
        installCommonHooks({});
        globals::g_Initialised = false;
    }
    int m_initialisations = 0;
};

TEST_F(MarathonWindows, HeatWindowLoadsOnDemandAndShowsAndHides)
{
    // isLoaded and ifLoaded only look; the call to setHeatWindowVisible is what creates the
    // window.
    EXPECT_FALSE(registry().isLoaded<Form_Strivela_marathon>());
    marathon_windows::setHeatWindowVisible(true);
    auto *heat = registry().ifLoaded<Form_Strivela_marathon>();
    ASSERT_NE(heat, nullptr);
    EXPECT_TRUE(heat->isVisible());
    EXPECT_TRUE(heat->isWindow());
    EXPECT_EQ(heat->windowTitle(), QStringLiteral("Strivela Marathon Heat Registration"));
    EXPECT_FALSE(heat->windowFlags().testFlag(Qt::WindowCloseButtonHint));

    marathon_windows::setHeatWindowVisible(false);
    EXPECT_FALSE(heat->isVisible());
    EXPECT_EQ(registry().ifLoaded<Form_Strivela_marathon>(), heat) << "hiding keeps it loaded";
    heat->Show();
    EXPECT_TRUE(heat->Visible());
}

TEST_F(MarathonWindows, HeatWindowLoadRunsInitialisationOnlyWhenNotDone)
{
    struct Case {
        bool initialised;
        int expectedRuns;
    };
    // With the flag false the first load runs the hook once and the hook sets the flag; with it
    // true the hook stays unused.
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.initialised);
        // Without a fresh load in each pass, the second would find the first one's window and
        // count 0 whatever the flag.
        registry().unload<Form_Strivela_marathon>();
        flushDeletes();
        m_initialisations = 0;
        globals::g_Initialised = c.initialised;
        marathon_windows::setHeatWindowVisible(false); // hidden load
        EXPECT_EQ(m_initialisations, c.expectedRuns);
        // Touching the loaded window again loads nothing and initialises nothing.
        marathon_windows::setHeatWindowVisible(true);
        EXPECT_EQ(m_initialisations, c.expectedRuns);
    }
}

TEST_F(MarathonWindows, SetTimeWindowIsOwnedByTheGivenWindow)
{
    EXPECT_FALSE(marathon_windows::setTimeVisible());
    EXPECT_FALSE(registry().isLoaded<Frm_Strivela_Marathon_settime>()) << "reading Visible loads nothing";

    OwnerWindow &replay = form<OwnerWindow>();
    replay.show();
    marathon_windows::setSetTimeVisible(true, &replay);
    auto *setTime = registry().ifLoaded<Frm_Strivela_Marathon_settime>();
    ASSERT_NE(setTime, nullptr);
    EXPECT_TRUE(marathon_windows::setTimeVisible());
    EXPECT_EQ(setTime->owner(), &replay);
    EXPECT_TRUE(setTime->isWindow()) << "owned, yet a window of its own";
    EXPECT_TRUE(setTime->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(setTime->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(setTime->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(setTime->windowTitle(), QStringLiteral("Strivela Marathon Set Time"));

    marathon_windows::setSetTimeVisible(false, nullptr);
    EXPECT_FALSE(marathon_windows::setTimeVisible());
    EXPECT_EQ(setTime->owner(), &replay) << "hiding keeps the owner";

    // Shown for another window: owned by that one now; no owner at all is allowed too.
    QWidget other;
    other.show();
    marathon_windows::setSetTimeVisible(true, &other);
    EXPECT_EQ(setTime->owner(), &other);
    EXPECT_TRUE(setTime->isVisible());
    // This also cuts the tie to other, a local that is destroyed at the end of the test, before
    // TearDown unloads the windows.
    marathon_windows::setSetTimeVisible(true, nullptr);
    EXPECT_EQ(setTime->owner(), nullptr);
    EXPECT_TRUE(marathon_windows::setTimeVisible());
}

// Qt deletes child widgets along with their parent, so the set-time window must be detached from
// its owner before the owner is destroyed.
TEST_F(MarathonWindows, SetTimeWindowOutlivesAnOwnerThatUnloads)
{
    OwnerWindow &replay = form<OwnerWindow>();
    replay.show();
    marathon_windows::setSetTimeVisible(true, &replay);
    auto *setTime = registry().ifLoaded<Frm_Strivela_Marathon_settime>();
    ASSERT_NE(setTime, nullptr);

    ASSERT_TRUE(registry().unload<OwnerWindow>());
    // Unloading alone may leave the deletion posted; the checks below mean something only once
    // this flush has destroyed the owner.
    flushDeletes();
    EXPECT_FALSE(registry().isLoaded<OwnerWindow>());
    ASSERT_EQ(registry().ifLoaded<Frm_Strivela_Marathon_settime>(), setTime) << "still loaded, unload step pending";
    // A null owner shows the link was cleared, not left pointing at the deleted window.
    EXPECT_EQ(setTime->owner(), nullptr);
    EXPECT_TRUE(setTime->isWindow());
}

} // namespace
