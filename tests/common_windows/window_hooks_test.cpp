#include "common/mouse_wheel_hook.h"
#include "common/window_helpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct Turn {
    int32_t keys, rotation, x, y;
    bool operator==(const Turn &) const = default;
};

void turnWheel(QWidget *target, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent event(QPointF(5, 5), QPointF(300, 200), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

TEST(MouseWheelHook, HookedWindowHearsEachTurnOnceAndOthersNone)
{
    QWidget window, other;
    auto *inner = new QWidget(&window); // ignores wheel turns, so they travel on to the window
    std::vector<Turn> turns;
    Hook_Mouse_Wheel(&window, [&](int32_t k, int32_t r, int32_t x, int32_t y) { turns.push_back({k, r, x, y}); });
    EXPECT_EQ(Hooked_Wheel_Window(), &window);

    turnWheel(inner, -120, Qt::ControlModifier);
    turnWheel(inner, 240);
    turnWheel(&other, 120);
    EXPECT_EQ(turns, (std::vector<Turn>{{0x0008, -120, 300, 200}, {0, 240, 300, 200}}));

    // The hook takes the turn: a slider under the pointer does not move by itself as well.
    auto *slider = new QSlider(Qt::Horizontal, &window);
    slider->setRange(0, 500);
    slider->setValue(240);
    turnWheel(slider, -120);
    EXPECT_EQ(slider->value(), 240);
    EXPECT_EQ(turns.size(), 3u);
    turns.pop_back();

    // Hooking another window leaves the first one unheard; unhooking silences both.
    Hook_Mouse_Wheel(&other, [&](int32_t k, int32_t r, int32_t x, int32_t y) { turns.push_back({k, r, x, y}); });
    turnWheel(inner, 120);
    turnWheel(&other, -120);
    Unhook_Mouse_Wheel();
    turnWheel(&other, 120);
    EXPECT_EQ(turns.size(), 3u);
    EXPECT_EQ(turns.back().rotation, -120);
    EXPECT_EQ(Hooked_Wheel_Window(), nullptr);
}

// A window that already has child objects of its own (a layout, a main window's parts) too.
TEST(CloseButton, GreyedCloseRefusesAndSecondCallChangesNothing)
{
    EXPECT_EQ(Enable_Close_Button(nullptr, false), -1);
    QWidget bare;
    QWidget withLayout;
    auto *layout = new QVBoxLayout(&withLayout);
    layout->addWidget(new QSlider);
    QMainWindow main;
    main.setCentralWidget(new QSlider);
    // As a vector: comparing two empty Qt lists passes a null pointer to memcmp.
    const auto childrenOf = [](const QWidget *w) { return std::vector<QObject *>(w->children().cbegin(), w->children().cend()); };
    for (QWidget *window : {&bare, &withLayout, static_cast<QWidget *>(&main)}) {
        SCOPED_TRACE(window->metaObject()->className());
        window->show();
        const std::vector<QObject *> childrenBefore = childrenOf(window);
        EXPECT_FALSE(Close_Button_Greyed(window));
        EXPECT_EQ(Enable_Close_Button(window, true), 0); // already enabled: nothing removed
        EXPECT_EQ(childrenOf(window), childrenBefore);
        EXPECT_EQ(Enable_Close_Button(window, false), 0);
        EXPECT_TRUE(Close_Button_Greyed(window));
        EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(Enable_Close_Button(window, false), 0);
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());

        EXPECT_EQ(Enable_Close_Button(window, true), 0);
        EXPECT_FALSE(Close_Button_Greyed(window));
        EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(childrenOf(window), childrenBefore);
        EXPECT_TRUE(window->close());
    }
    EXPECT_EQ(withLayout.layout(), layout);
}

TEST(CloseButton, RemoveCloseItemAndRevert)
{
    QWidget window;
    window.show();
    Remove_Close_Item(&window, false);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(window.isVisible());
    Remove_Close_Item(&window, true);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
}

} // namespace
