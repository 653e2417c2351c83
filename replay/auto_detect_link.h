#pragma once
// Joins the automatic boat detection and its settings window "Boat AutoDetect" to the replay
// window: the replay window's hooks, the settings window's buttons and the detection's
// commands of the replay window's "Debug" menu.
class Frm_kanot_2;
class Form_Auto_detect;

namespace auto_detect {

// Call once, after the replay window is built.
void installAutoDetect(Frm_kanot_2 &window);
// The settings window, loaded unseen on first use with its buttons joined.
Form_Auto_detect &settingsWindow();
// "Test_line": marks every tenth point of the goal line yellow in the displayed field.
void item_Test_Line_Click(Frm_kanot_2 &window);

} // namespace auto_detect
