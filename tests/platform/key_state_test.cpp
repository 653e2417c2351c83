/*
 * Sends simulated key, mouse and application events and checks what the shared key state reports,
 * by Qt key, by modifier and by virtual-key number. The state outlives each test's widget, so the
 * fixture clears it before and after every test. Within a test, presses add up until released, and
 * later expectations depend on them.
 */
#include "platform/key_state.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using platform::keyState;

namespace {

// Records what the key state said at the moment of each click.
class ClickProbe : public QWidget {
public:
    bool ctrlAtClick = false;
    bool fAtClick = false;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        // Read while the press is being delivered, so the test sees what a real click handler
        // would see, not the state after the click.
        ctrlAtClick = keyState().ctrl();
        fAtClick = keyState().isDown(Qt::Key_F);
    }
};

struct KeyStateFixture : testing::Test {
    void SetUp() override
    {
        keyState().install();
        keyState().clear();
        widget.resize(100, 100);
        widget.show();
    }
    void TearDown() override { keyState().clear(); }
    ClickProbe widget;
};

} // namespace

TEST_F(KeyStateFixture, KeysHeldAtTheMomentOfAClick)
{
    QTest::keyPress(&widget, Qt::Key_F);
    // No Ctrl key press is sent; the modifier travels only with the mouse event, and ctrl() must
    // still report it.
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(widget.fAtClick);
    EXPECT_TRUE(widget.ctrlAtClick);
    QTest::keyRelease(&widget, Qt::Key_F);
    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_FALSE(widget.fAtClick);
    EXPECT_FALSE(widget.ctrlAtClick);
}

TEST_F(KeyStateFixture, VirtualKeyNumbers)
{
    EXPECT_EQ(keyState().firstVkDown(), 0);
    QTest::keyPress(&widget, Qt::Key_F1);
    EXPECT_TRUE(keyState().isVkDown(112));
    QTest::keyPress(&widget, Qt::Key_F);
    EXPECT_TRUE(keyState().isVkDown(70));
    // The lowest number held wins, not the latest press. Escape (27) and then Shift (16) take over
    // below, and once both are released 53 is the lowest left.
    EXPECT_EQ(keyState().firstVkDown(), 70); // F1 (112) is higher
    QTest::keyPress(&widget, Qt::Key_Escape);
    EXPECT_EQ(keyState().firstVkDown(), 27);
    QTest::keyPress(&widget, Qt::Key_5);
    EXPECT_TRUE(keyState().isVkDown(53));
    QTest::keyPress(&widget, Qt::Key_Shift);
    EXPECT_TRUE(keyState().shift());
    EXPECT_EQ(keyState().firstVkDown(), 16);
    QTest::keyRelease(&widget, Qt::Key_Shift);
    QTest::keyRelease(&widget, Qt::Key_Escape);
    EXPECT_FALSE(keyState().shift());
    EXPECT_EQ(keyState().firstVkDown(), 53);

    // The keypad modifier selects a separate number for the same Qt key.
    EXPECT_EQ(platform::KeyState::vkFromQtKey(Qt::Key_3, Qt::KeypadModifier), 99);
    EXPECT_EQ(platform::KeyState::vkFromQtKey(Qt::Key_A), 65);
    EXPECT_EQ(platform::KeyState::vkFromQtKey(Qt::Key_F12), 123);
    // A key without a number gives 0, the value firstVkDown also uses for nothing held.
    EXPECT_EQ(platform::KeyState::vkFromQtKey(Qt::Key_Egrave), 0);
}

TEST_F(KeyStateFixture, LeavingTheApplicationReleasesEverything)
{
    QTest::keyPress(&widget, Qt::Key_Escape);
    QTest::keyPress(&widget, Qt::Key_Alt);
    EXPECT_TRUE(keyState().alt());
    // No key releases are sent in this test, so this event alone has to empty the state.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(keyState().alt());
    EXPECT_EQ(keyState().firstVkDown(), 0);
}

TEST_F(KeyStateFixture, TestsCanSetKeysDirectly)
{
    keyState().setKeyDown(Qt::Key_F, true);
    keyState().setMouseButtonDown(Qt::RightButton, true);
    EXPECT_TRUE(keyState().isDown(Qt::Key_F));
    // Mouse buttons share the numbering with keys: the right button is 2, below F at 70.
    EXPECT_EQ(keyState().firstVkDown(), 2);
    keyState().setKeyDown(Qt::Key_F, false);
    keyState().setMouseButtonDown(Qt::RightButton, false);
    EXPECT_EQ(keyState().firstVkDown(), 0);
}
