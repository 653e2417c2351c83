#pragma once
// Joins the results window to the replay window: the replay window's results hooks load the
// results window on first use. Called once when the program is put together.
class Frm_kanot_2;

void connectResultsWindow(Frm_kanot_2 &replay);
