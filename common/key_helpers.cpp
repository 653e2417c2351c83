/*
 * Answers keyboard questions by asking platform::keyState() at each call, so no key state is kept
 * here and two calls in a row may differ. The named keys go through Key_Down with their
 * virtual-key number, while Ctrl and Alt have their own queries.
 */
#include "common/key_helpers.h"

#include "common/time_text.h"
#include "platform/desktop.h"
#include "platform/key_state.h"

#include <QApplication>
#include <QClipboard>
#include <QWidget>

namespace {
constexpr int kVkF1 = 112;
constexpr int kVkF = 70;
} // namespace

bool Key_Down(int16_t virtualKey)
{
    return platform::keyState().isVkDown(virtualKey);
}

bool F1_Down()
{
    return Key_Down(kVkF1);
}

bool Ctrl_Down()
{
    return platform::keyState().ctrl();
}

bool Alt_Down()
{
    return platform::keyState().alt();
}

bool F_Key_Down()
{
    return Key_Down(kVkF);
}

int16_t First_Key_Down()
{
    return static_cast<int16_t>(platform::keyState().firstVkDown());
}

void Tap_Shift_Key()
{
    // A simulated key press only served to reset the idle timer.
    platform::pokeScreenSaver();
}

void Print_Screen_Key()
{
    // The window is rendered by its own widgets, so other windows covering it do not appear.
    // Without an active window the clipboard stays as it was, but the wait still follows.
    if (QWidget *active = QApplication::activeWindow())
        QApplication::clipboard()->setPixmap(active->grab());
    Do_Sleep(500, true);
}
