#pragma once
// The field or frame and its turn made from a frame bitmap the long way, for the display tests.
#include "platform/image_lib.h"
#include "videofile/cdibsection.h"

#include <QImage>

#include <cstring>

namespace display_pictures {

// fieldToShow 1 or 2, or 99 for the whole frame.
inline QImage expectedPicture(const cDIBSection &frame, int fieldToShow, bool turned)
{
    cDIBSection field;
    field.Create(frame.Width(), frame.Height());
    if (fieldToShow == 99)
        std::memcpy(field.DIBSectionBitsPtr(), frame.DIBSectionBitsPtr(), size_t(frame.SizeImage()));
    else
        platform::image_lib::deinterlaceFrame2(frame.DIBSectionBitsPtr(), field.DIBSectionBitsPtr(),
                                               int16_t(frame.Width()), int16_t(frame.Height()),
                                               fieldToShow == 1 ? int16_t(2) : int16_t(1));
    if (!turned)
        return field.toImage();
    cDIBSection rotated;
    rotated.Create(frame.Height(), frame.Width());
    platform::image_lib::Rotate90(field.DIBSectionBitsPtr(), rotated.DIBSectionBitsPtr(), frame.Width(),
                                  frame.Height(), 0);
    return rotated.toImage();
}

} // namespace display_pictures
