// The video file object's counts and times, and values it keeps in the recording's header.
#include "videofile/cls_videofile_handler.h"

#include "common/conversions.h"
#include "common/kxv_error.h"
#include "header/cls_xml_header.h"
#include "videofile/handler_helpers.h"

#include <QLocale>

namespace {
using videofile::detail::toInt16;
} // namespace

// ---------------------------------------------------------------- counts and times

int16_t cls_VideoFile_handler::KX3_Num_Frames() { return header().G_Frames_no(); }

int16_t cls_VideoFile_handler::Num_fields() const { return toInt16(m_Num_Fields); }

// The recording object answers when there is one. Without it the time comes from m_Mill_per_Frame,
// cut to 16 bits.
int16_t cls_VideoFile_handler::mill_per_Frame()
{
    return m_Recording ? m_Recording->msPerFrame() : int16_t(m_Mill_per_Frame);
}

// Gives the frame time in ms from the rate text in the header: above 30 it is 20, otherwise 40. So
// "50" gives 20, while "25" and also "30" give 40. A KxvError raised while reading or converting
// the rate selects the caller's fallback.
int16_t cls_VideoFile_handler::headerFrameTime(int16_t fallback)
{
    try {
        return cDouble(header().RGB_fps()) > 30 ? int16_t(20) : int16_t(40);
    } catch (const KxvError &) {
        // Older files carry no frame rate in a header: their own frame time stands.
        return fallback;
    }
}

// Counts 25 frames to the second whatever frame time the recording has: 1000 frames give 40, and
// 62 frames (2.48) give 2.
int16_t cls_VideoFile_handler::Seconds() { return toInt16(roundHalfEven(double(header().G_Frames_no()) / 25.0)); }

int32_t cls_VideoFile_handler::Effective_time() const { return roundHalfEven(double(m_Effective_Time)); }

// Effective_time is in ms, so it is divided by 1000 for display: 1234560 becomes "1234.56" where
// the decimal sign is a point.
QString cls_VideoFile_handler::Formatted_Time() const
{
    // "#0.00" in the system's number format: its decimal sign, no group separator.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(Effective_time()) / 1000.0, 'f', 2);
}

// Kinds other than Kx3 get 0 here, so a caller cannot tell a missing capture time from a time of
// 0.
int32_t cls_VideoFile_handler::Timestamp_long() const
{
    return Is_Kind(videofile::RecordingKind::Kx3) ? m_Sample.captureMill : 0;
}

// ---------------------------------------------------------------- header values

QString cls_VideoFile_handler::Event_name() { return header().Event_name(); }

// Changes the header object and then writes the header at once. The statistics setters further
// down have no such write call, so their callers must see to the writing.
void cls_VideoFile_handler::setEvent_name(const QString &name)
{
    header().Event_name(name);
    Write_XML_Header();
}

bool cls_VideoFile_handler::is_Strivela() { return header().is_Strivela(); }

// ---------------------------------------------------------------- statistics in the header

int32_t cls_VideoFile_handler::Largest_JPG() { return header().RGB_Compressed_max_Size(); }
void cls_VideoFile_handler::setLargest_JPG(int32_t size) { header().RGB_Compressed_max_Size(size); }
int32_t cls_VideoFile_handler::Smallest_JPG() { return header().RGB_Compressed_min_Size(); }
int16_t cls_VideoFile_handler::Segments_Num() { return header().Segments_no(); }
// Older recordings have no measured rate: their frame rate stands for it.
int16_t cls_VideoFile_handler::Measured_fps()
{
    return m_Recording ? m_Recording->framesPerSecond() : cInt16(header().RGB_fps());
}
QString cls_VideoFile_handler::RGB_Max_Seen_size() { return header().RGB_Max_Seen_size(); }
void cls_VideoFile_handler::setRGB_Max_Seen_size(const QString &text) { header().RGB_Max_Seen_size(text); }
QString cls_VideoFile_handler::RGB_Comp_Threshold() { return header().RGB_Comp_Threshold(); }
void cls_VideoFile_handler::setRGB_Comp_Threshold(const QString &text) { header().RGB_Comp_Threshold(text); }
int32_t cls_VideoFile_handler::RGB_Image_size() { return header().RGB_Image_size(); }
int32_t cls_VideoFile_handler::RGB_Compressed_buffer_Size() { return header().RGB_Compressed_buffer_Size(); }
void cls_VideoFile_handler::setRGB_fourcc(const QString &text) { header().RGB_fourcc(text); }
void cls_VideoFile_handler::setRGB_JPEG_codec(const QString &text) { header().RGB_JPEG_codec(text); }

// Gives width and height of two bitmaps, the frame picture first and the field second, as in
// "720,576 720,288".
QString cls_VideoFile_handler::DIB_sizes() const
{
    const auto size = [](const cDIBSection &b) { return QString::number(b.Width()) + u',' + QString::number(b.Height()); };
    return size(m_Painter.framePicture()) + u' ' + size(m_Painter.field());
}
