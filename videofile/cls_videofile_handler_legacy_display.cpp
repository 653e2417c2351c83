// Older-format display helpers: repainting without reading, frame access and stream values.
#include "videofile/cls_videofile_handler.h"

#include "common/picture_box.h"
#include "header/cls_xml_header.h"
#include "videofile/handler_helpers.h"

// Small entry points that pass stream values to and from the header, take text lengths from the
// AVI index, hand out the frame just read, and repaint from bitmaps the painter already holds.
void cls_VideoFile_handler::Num_write_streams(int16_t n)
{
    // Runs first because it throws on a bad count, which leaves the header unchanged.
    Force_num_Streams(n);
    header().Streams_no(n);
}

int16_t cls_VideoFile_handler::Stream_Offset(int16_t stream) { return header().Offset_fields(stream); }

void cls_VideoFile_handler::setStream_Offset(int16_t stream, int16_t fields)
{
    if (stream >= 1 && stream <= 3)
        header().Offset_fields(stream, fields);
}

int16_t cls_VideoFile_handler::Text_Length() const
{
    const avi_chunks::Index &index = aviOrNone().index;
    return index.text.empty() ? int16_t(0) : videofile::detail::toInt16(index.text.front().dwChunkLength);
}

bool cls_VideoFile_handler::Get_Frame(int32_t frame, int32_t &length, const uint8_t *&address)
{
    length = 0;
    address = nullptr;
    if (!Read_Frame(frame, 1))
        return false;
    // Size and address describe the frame just read, so they are taken only after Read_Frame
    // succeeds.
    length = m_Legacy.frameSize;
    address = Frame_address();
    return true;
}

void cls_VideoFile_handler::Refresh_field(PictureBox &box, bool rotate)
{
    m_Painter.paintBitmap(rotate ? m_Painter.madeRotated() : m_Painter.madeField(), box);
    box.update();
}
