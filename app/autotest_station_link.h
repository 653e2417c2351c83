#pragma once
// The automatic replay test window's "File Capture" reaches the capture station through here.
void connectAutotestStation();
