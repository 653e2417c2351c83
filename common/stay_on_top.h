#pragma once
// Keeps a window above the program's other windows while it is shown, also on a display whose
// window manager ignores the stay-on-top hint or that has none: whenever another window of the
// program comes up or is raised, the window is raised again. Windows that wait for an answer
// (modal), menus, tool tips and other stay-on-top windows may still come over it.
class QWidget;

void Keep_On_Top(QWidget *window);
