#pragma once
// The keyboard state at the moment of the call, by Windows virtual-key number,
// and the simulated key presses.
#include <cstdint>

bool Key_Down(int16_t virtualKey);
bool F1_Down();
bool Ctrl_Down();
bool Alt_Down();
bool F_Key_Down();     // the letter key F
int16_t First_Key_Down(); // lowest virtual key 1..128 held, else 0 (27 = Esc)

// Keeps the computer awake (the replay window's timer calls it).
void Tap_Shift_Key();
// Puts a picture of the active window on the clipboard, then waits 500 ms with events running.
void Print_Screen_Key();
