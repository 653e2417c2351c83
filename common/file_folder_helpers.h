#pragma once
#include <QString>
#include <cstdint>
#include <exception>

// File and folder helpers every window shares.

// Whether the file exists (a folder is no file).
bool FileExists(const QString &path);
// Whether the folder exists.
bool FolderExists(const QString &path);
// Deletes the file, read-only or not; a missing file is no error. Any other failure goes to the
// error handler.
void Kill_File(const QString &path);
// The folder for the program's data; empty when it cannot be found or made (never an error text).
namespace Module_AppUserData {
QString Get_Local_AppData_Folder();
} // namespace Module_AppUserData
using Module_AppUserData::Get_Local_AppData_Folder;
// Sets g_Fault_Flag unless the buffer starts like a DV frame header (0x1F 0x07).
void Verify_DV_Frame_Header(const uint8_t *buffer);

// The message of a helper that tells its own failure: prefix, the error's number, " ", its description.
QString Helper_Error_Text(const QString &prefix, const std::exception &error);
// A failed Empty_Collection: sets g_Fault_Flag and tells "Empty_Collection error " with the line.
void Report_Empty_Collection_Error(int line);

// Removes every item. A failure is told, never thrown on.
template <class Collection> void Empty_Collection(Collection &collection)
{
    try {
        collection.clear();
    } catch (const std::exception &) {
        Report_Empty_Collection_Error(1);
    }
}
