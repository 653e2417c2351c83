#include "app/header_test.h"

#include "common/file_folder_helpers.h"
#include "common/globals.h"
#include "common/trace.h"
#include "videofile/cls_videofile_handler.h"

namespace header_test {

Outcome Run_KX3_header_test(const QString &folder)
{
    Outcome outcome;
    outcome.path = (folder.isEmpty() ? globals::g_Data_Folder : folder) + QStringLiteral("/testfile.kx3");
    Kill_File(outcome.path);

    cls_VideoFile_handler file;
    file.setFile_name(outcome.path);
    file.Create_File();
    file.Create_KX3_header(); // fresh header block, no frames; closes the file
    file.setSpecApp(QStringLiteral("kanot"));
    file.Close_File();

    // A header built here has no stream record to hold the flag: the step is skipped, said in the
    // trace, and the rest of the test still runs.
    file.Open_RGB_File();
    outcome.rotatedStored = file.setrotated(false);
    if (!outcome.rotatedStored)
        Trace_Line(QStringLiteral("KX3_header_test: rotated not stored (no stream record)"));
    file.Write_KX3_header();
    file.Close_File();

    file.Open_File(outcome.path);
    file.setEvent_name(QStringLiteral("test_event"));
    file.Write_KX3_header();
    file.Close_File();

    file.Open_File(outcome.path);
    outcome.eventNameRead = file.Event_name();
    file.Close_File();
    return outcome;
}

} // namespace header_test
