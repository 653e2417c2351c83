#pragma once
// "Activate trace": apart from the trace lines because its version line names the program's
// file date, which may report an error, and the error handler writes trace lines.

// Looks for the viewer again and sends the activation line and the version line.
void Activate_Trace();
