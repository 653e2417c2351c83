#pragma once
// Hands the wheel turns of one window to that window's own handler; the window's widgets
// then never see them. One window at a time can be hooked.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

// mouseKeys: the held buttons and keys as the key-state flags give them (MK_*);
// rotation: wheel distance (120 per notch, positive away from the user);
// xPos, yPos: the pointer's screen position.
using Mouse_Wheel_Handler = std::function<void(int32_t mouseKeys, int32_t rotation, int32_t xPos, int32_t yPos)>;

// Hooks the window; hooking another window first unhooks the former one, and hooking the same
// window again only replaces the handler.
void Hook_Mouse_Wheel(QWidget *window, Mouse_Wheel_Handler handler);
void Unhook_Mouse_Wheel();
// The window hooked now, or nullptr.
QWidget *Hooked_Wheel_Window();
