// The drive of the open recording, as the general open takes it.
#include "videofile/cls_videofile_handler.h"

#include "platform/drive_type.h"

void cls_VideoFile_handler::takeDriveType()
{
    const platform::Drive drive = platform::driveOfPath(m_File_Name);
    m_Drive_Root = drive.root;
    m_Drive_Type = drive.type;
}
