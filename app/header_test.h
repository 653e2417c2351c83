#pragma once
// The legacy start window's "KX3_header_test": writes the header of an empty recording
// "testfile.kx3" in the data folder and reads it back through a video file object of its own.
#include <QString>

namespace header_test {

struct Outcome {
    QString path;           // the test recording
    bool rotatedStored = false; // false on a header without stream records (the step is skipped)
    QString eventNameRead;  // "test_event" when the header round trip works
};

// Runs the test in the folder (g_Data_Folder when empty). The file stays for inspection; a file of
// that name left from an earlier run is deleted first.
Outcome Run_KX3_header_test(const QString &folder = {});

} // namespace header_test
