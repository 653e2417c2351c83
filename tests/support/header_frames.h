#pragma once
// The frame count a recording's header holds, as a later reader opening the file finds it.
#include "videofile/cls_videofile_handler.h"

#include <QString>

#include <cstdint>

namespace strivela::test {

// -1 when the recording does not open.
inline int16_t headerFrames(const QString &path)
{
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    const int16_t frames = f.File_open() ? f.Num_Header_RGB_frames() : int16_t(-1);
    f.Close_File();
    return frames;
}

} // namespace strivela::test
