/*
 * Follows windows through their life in a registry: created and loaded on first use, asked whether
 * they may unload, unloaded, and deleted later by the event loop. The sample windows count these
 * steps in static data, which the tests read once a window is gone. The registry is a single
 * shared object, so the fixture empties it before each test. A callback counts how often the last
 * window has left, which is the point where a program would end.
 */
#include "common/window_helpers.h"
#include "common/window_registry.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct Counts {
    int loads = 0, queries = 0, unloads = 0;
    bool allowUnload = true;
    bool shownAtUnload = false; // as the registry told the unload step
};

class SampleWindow : public QWidget, public FormLifecycle {
public:
    // Static, so that a test can set the answer before the window exists and read the counts after
    // it has been deleted.
    static inline Counts counts;
    SampleWindow() { setObjectName("Sample_form"); }
    void formLoad() override { ++counts.loads; }
    bool formQueryUnload() override
    {
        ++counts.queries;
        return counts.allowUnload;
    }
    void formUnload() override
    {
        ++counts.unloads;
        // The question is asked from inside the unload step, the moment at which a window needs
        // the answer.
        counts.shownAtUnload = WindowRegistry::instance().shownWhenUnloadBegan(this);
    }
};

// Overrides none of the lifecycle steps, so it runs on the defaults and does not refuse to unload.
class OtherWindow : public QWidget, public FormLifecycle {
public:
    OtherWindow() { setObjectName("Other_form"); }
};

// Outside a running event loop, processEvents can leave deleteLater requests waiting, so these are
// delivered explicitly. Without the second call an unloaded window could live on into the next
// step of a test.
void runDeferred()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WindowRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Replaced before anything unloads, because the callback left by the previous test
        // captured that test's fixture.
        WindowRegistry::instance().setOnEmpty([this] { ++m_emptied; });
        // A test may have ended with a window that refuses to unload; it must be allowed to go, or
        // the registry would not become empty.
        SampleWindow::counts.allowUnload = true;
        ASSERT_EQ(WindowRegistry::instance().unloadAll(), 0);
        runDeferred();
        // Cleared last, since the clean-up above can itself count unloads and call the empty
        // callback.
        SampleWindow::counts = {};
        m_emptied = 0;
    }
    int m_emptied = 0;
};

TEST_F(WindowRegistryTest, CreatedOnceOnFirstUseAndLoadedHidden)
{
    WindowRegistry &registry = WindowRegistry::instance();
    EXPECT_FALSE(registry.isLoaded<SampleWindow>());
    SampleWindow &a = form<SampleWindow>();
    SampleWindow &b = form<SampleWindow>();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(SampleWindow::counts.loads, 1);
    EXPECT_FALSE(a.isVisible());
    EXPECT_TRUE(registry.isLoaded("Sample_form"));
    // Closing the last visible window must not end the program, as hidden windows may still be
    // loaded. The end hangs on the registry becoming empty instead.
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

TEST_F(WindowRegistryTest, QueryUnloadCanRefuseTheCloseBox)
{
    SampleWindow &w = form<SampleWindow>();
    w.show();
    SampleWindow::counts.allowUnload = false;
    EXPECT_FALSE(w.close());
    // Delivers deferred deletions, to show that the refused close did not schedule one.
    runDeferred();
    EXPECT_TRUE(WindowRegistry::instance().isLoaded<SampleWindow>());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(SampleWindow::counts.unloads, 0);

    SampleWindow::counts.allowUnload = true;
    EXPECT_TRUE(w.close());
    runDeferred();
    EXPECT_FALSE(WindowRegistry::instance().isLoaded<SampleWindow>());
    EXPECT_EQ(SampleWindow::counts.unloads, 1);
    EXPECT_EQ(m_emptied, 1);
}

TEST_F(WindowRegistryTest, ProgramEndsOnlyWhenTheLastWindowUnloads)
{
    form<SampleWindow>();
    form<OtherWindow>();
    EXPECT_EQ(WindowRegistry::instance().count(), 2);
    EXPECT_TRUE(WindowRegistry::instance().unload<OtherWindow>());
    EXPECT_EQ(m_emptied, 0);
    SampleWindow::counts.allowUnload = false;
    EXPECT_EQ(WindowRegistry::instance().unloadAll(), 1);
    EXPECT_EQ(m_emptied, 0);
    SampleWindow::counts.allowUnload = true;
    EXPECT_TRUE(WindowRegistry::instance().unload<SampleWindow>());
    EXPECT_EQ(m_emptied, 1);
    // The old window is really deleted here, before the same type is asked for again.
    runDeferred();
    // A window used again after it unloaded is a fresh one, loaded again.
    form<SampleWindow>();
    EXPECT_EQ(SampleWindow::counts.loads, 2);
    WindowRegistry::instance().unloadAll();
    runDeferred();
}

TEST_F(WindowRegistryTest, UnloadStepKnowsWhetherTheWindowWasOnScreen)
{
    // The registry hides a window before its unload step, which stores the position only when it
    // was on screen: the step must still learn that it was.
    struct Case {
        const char *how;
        bool shown;
        bool byCloseBox;
    };
    for (const Case &c : {Case{"shown, unloaded", true, false}, Case{"hidden, unloaded", false, false},
                          Case{"shown, close box", true, true}}) {
        SampleWindow &w = form<SampleWindow>();
        w.setVisible(c.shown);
        if (c.byCloseBox)
            w.close();
        else
            WindowRegistry::instance().unload(&w);
        runDeferred();
        EXPECT_EQ(SampleWindow::counts.unloads, 1) << c.how;
        // The close box and a direct unload must give the same answer; only visibility beforehand
        // decides it.
        EXPECT_EQ(SampleWindow::counts.shownAtUnload, c.shown) << c.how;
        EXPECT_FALSE(WindowRegistry::instance().shownWhenUnloadBegan(&w)) << c.how;
        SampleWindow::counts = {};
    }
}

class ThirdWindow : public QWidget, public FormLifecycle {
public:
    ThirdWindow() { setObjectName("Third_form"); }
};

TEST_F(WindowRegistryTest, IsLoadedIgnoresCaseAndUnloadAllStopsAtARefusingWindow)
{
    EXPECT_FALSE(IsLoaded("Other_form"));
    // Loaded in this order; the last loaded goes first.
    form<OtherWindow>();
    form<SampleWindow>();
    form<ThirdWindow>();
    // The form calls in the expected list return the windows already loaded, so building the list
    // creates nothing. The order is that of loading.
    EXPECT_EQ(WindowRegistry::instance().windows(),
              (QList<QWidget *>{&form<OtherWindow>(), &form<SampleWindow>(), &form<ThirdWindow>()}));
    for (const char *name : {"Other_form", "OTHER_FORM", "other_form", "third_FORM"})
        EXPECT_TRUE(IsLoaded(name)) << name;
    // Only the letter case is forgiven: a shortened name, a trailing space or an empty name does
    // not match.
    for (const char *name : {"Other", "Other_form ", ""})
        EXPECT_FALSE(IsLoaded(name)) << name;

    SampleWindow::counts.allowUnload = false;
    // Third_form goes first, Sample_form refuses, and the run stops there, so Other_form is not
    // reached although it would have agreed.
    Unload_All_Forms();
    EXPECT_FALSE(IsLoaded("Third_form"));
    EXPECT_TRUE(IsLoaded("Sample_form"));
    EXPECT_TRUE(IsLoaded("Other_form")) << "windows loaded before the refusing one stay";
    EXPECT_EQ(m_emptied, 0);

    SampleWindow::counts.allowUnload = true;
    Unload_All_Forms();
    EXPECT_EQ(WindowRegistry::instance().count(), 0);
    EXPECT_EQ(m_emptied, 1);
    runDeferred();
}

} // namespace
