// The program's own recordings (.kx3): a header block, then JPEG records with their capture times.
#include "videofile/cls_videofile_handler.h"

#include "common/conversions.h"
#include "common/kxv_error.h"
#include "common/trace.h"
#include "header/cls_xml_header.h"
#include "videofile/handler_helpers.h"
#include "videofile/recording_sync.h"

namespace videofile {

class Kx3Recording final : public Recording {
public:
    explicit Kx3Recording(cls_VideoFile_handler &file) : Recording(file) {}
    RecordingKind kind() const override { return RecordingKind::Kx3; }
    bool open(int64_t) override
    {
        m_file.Open_RGB_File();
        return true;
    }
    void close() override { closeKx3Segment(); }
    // Its frames are records, read by Read_RGB_sample.
    bool readFrame(int32_t, int16_t) override { return false; }
    int16_t framesPerSecond() override { return cInt16(m_file.header().RGB_fps()); }
    int16_t msPerFrame() override { return cDouble(m_file.header().RGB_fps()) > 30 ? int16_t(20) : int16_t(40); }
    bool hasHeaderText() const override { return true; }
    void writeHeaderText() override { m_file.Write_KX3_header(); }
    bool staysOpenAfterHeaderWrite() const override { return true; }
    QString propertyText() override { return kx3PropertiesText(); }
    bool hasFrameTimes() const override { return true; }
};

std::unique_ptr<Recording> makeKx3Recording(cls_VideoFile_handler &file) { return std::make_unique<Kx3Recording>(file); }

} // namespace videofile

// The segment appended ends: the header counts its frames and its compression sizes.
void cls_VideoFile_handler::closeKx3Segment()
{
    using namespace videofile;
    cls_VideoFile_handler &f = *this;
    Trace_Items("*Close_File kx3, m_RGB_frames_appended = ", f.m_RGB_frames_appended);
    // Every segment counts at once, one or two frames too: left uncounted, they would lie beyond the
    // header's count and be added at a later close to whichever recording the object then holds.
    if (f.m_RGB_frames_appended <= 0)
        return;
    Cls_XML_header &h = f.header();
    const int16_t frames = detail::readOr<int16_t>([&] { return h.G_Frames_no(); }, 0);
    int16_t total = detail::toInt16(int32_t(frames) + f.m_RGB_frames_appended);
    // The header may have promised records the file never got: count what is there.
    const int32_t recordSize = f.m_Measured_Sample_Size > 0 ? f.m_Measured_Sample_Size : f.m_Sample_Size;
    const int64_t length = f.m_file.size();
    if (recordSize > kx3::kRecordOverhead && length >= kx3::kHeaderBlockSize)
        total = int16_t(std::min<int64_t>((length - kx3::kHeaderBlockSize) / recordSize, kx3::kMaxFrames));
    const int16_t segments = detail::readOr<int16_t>([&] { return h.Segments_no(); }, 0);
    const int16_t newSegments = detail::toInt16(int32_t(segments) + 1);
    h.Frames_no(total);
    if (f.m_Measured_Sample_Size > 0)
        h.L_RGB_Sample_Size(f.m_Measured_Sample_Size);
    h.Segments_no(newSegments);
    try {
        if (f.m_Largest_JPG > h.RGB_Compressed_max_Size())
            h.RGB_Compressed_max_Size(f.m_Largest_JPG);
    } catch (const KxvError &) {
        h.RGB_Compressed_max_Size(f.m_Largest_JPG);
    }
    try {
        if (f.m_Smallest_JPG < h.RGB_Compressed_min_Size())
            h.RGB_Compressed_min_Size(f.m_Smallest_JPG);
    } catch (const KxvError &) {
        h.RGB_Compressed_min_Size(f.m_Smallest_JPG);
    }
    f.Write_KX3_header();
    // The segment's end reaches the disk; the worker syncs, the file closes at once.
    recording_sync::request(f.m_file.descriptor());
    f.m_RGB_frames_appended = 0;
    f.m_Segments_Num = newSegments;
    f.m_Num_RGB_Frames = total;
}
