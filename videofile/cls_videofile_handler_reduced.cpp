// A frame shown whole at half its size or less: the JPEG library decodes it at a reduced size
// (by a fixed factor, while decoding) and the display scales from that. The frame bitmap gets
// the whole picture only when someone asks for it.
#include "videofile/cls_videofile_handler.h"

#include "common/picture_box.h"
#include "videofile/jpeg_codec.h"
#include "videofile/kx3_format.h"

void cls_VideoFile_handler::completeReducedFrame()
{
    if (m_Reduced_Only_Frame != 0 && File_open()) {
        const int16_t frame = m_Reduced_Only_Frame;
        m_Reduced_Only_Frame = 0;
        Read_RGB_sample(frame, true);
    }
}

bool cls_VideoFile_handler::reducedDecodeFits(const QImage &canvas, int32_t &minWidth, int32_t &minHeight) const
{
    // Only a progressive recording's frame shown whole: a reduced decode blends neighbouring
    // lines, and the lines of an interlaced frame are two moments 20 ms apart.
    if (m_Interlaced || isLegacyDv() || m_Width <= 0 || m_Height <= 0 || canvas.isNull()
        || (m_RGB_Fourcc != QLatin1String("IJL") && m_RGB_Fourcc != QLatin1String("JPEG")))
        return false;
    // The canvas in the picture's own orientation.
    minWidth = m_Painter.rotated() ? canvas.height() : canvas.width();
    minHeight = m_Painter.rotated() ? canvas.width() : canvas.height();
    return 2 * minWidth <= m_Width && 2 * minHeight <= m_Height;
}

bool cls_VideoFile_handler::showReducedFrame(int16_t frame, PictureBox &box)
{
    int32_t minWidth = 0, minHeight = 0;
    if (!reducedDecodeFits(box.image(), minWidth, minHeight))
        return false;
    if (frame == m_Last_Read_Frame && frame != 0 && m_Last_Read_Decoded)
        return false; // the whole picture is there already
    Read_RGB_sample(frame, false);
    if (videofile::g_Read_Failure || !m_Sample_Valid)
        return false; // the whole read shows what failed
    const uint8_t *jpeg = m_Read_Sample.get() + kx3::kBufferOffset;
    if (!mIntelJPEGLibrary::Decode_JPG_to_DIB_AtLeast(m_Painter.reducedFrame(), jpeg, m_Sample.jpegLength, minWidth, minHeight))
        return false;
    ++m_Decodes;
    m_Reduced_Only_Frame = m_Last_Read_Frame;
    return true;
}
