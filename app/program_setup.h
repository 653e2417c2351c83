#pragma once
// Puts the program together: the hooks by which lower floors reach the start-up, exit and
// settings, and the stand-ins for windows not registered by a higher subsystem.
// Runs once in main before the start-up window loads; tests run it too.
void Wire_Program();
