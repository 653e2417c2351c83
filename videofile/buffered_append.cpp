// The buffered append path of the video file object: frames kept in memory
// during the capture are compressed and written after it ends.
#include "videofile/cls_videofile_handler.h"

#include "common/conversions.h"
#include "common/error_handler.h"
#include "common/file_name_helpers.h"
#include "common/kxv_error.h"
#include "common/trace.h"
#include "header/cls_xml_header.h"
#include "videofile/handler_helpers.h"
#include "videofile/jpeg_codec.h"

#include <algorithm>
#include <cstring>

using videofile::detail::accessErrorNumber;
using videofile::detail::toInt16;

namespace {
const QString kLocCompress = QStringLiteral("Compress_Frame of Class Module Class_RGB_file_handler");
const QString kLocAppendFrame = QStringLiteral("append_RGB_frame of cls_avi_handler");
const QString kLocCalculate = QStringLiteral("Calculate_Compressed_Size of Class Module cls_VideoFile_handler");
const QString kIntel = QStringLiteral("Intel");
// Error number raised when a captured frame does not match the crop size.
constexpr int kInvalidCall = 5;
} // namespace

// m_Cropped_X must be set before this call, because the compression bitmap is made at once from
// both values. The result of Create is not looked at here; compressFrameOf tests the bitmap before
// each use and makes it again when it has no pixels or the wrong size.
void cls_VideoFile_handler::setCropped_Y(int32_t y)
{
    m_Cropped_Y = y;
    m_Compression_DIB.setID_string(QStringLiteral("m_Compression_DIB"));
    m_Compression_DIB.Create(m_Cropped_X, m_Cropped_Y);
}

// While no encoder is set, compressFrameOf falls back to mIntelJPEGLibrary.
void cls_VideoFile_handler::setFrame_Encoder(FrameEncoder encoder) { m_Encoder = std::move(encoder); }

// Opens the recording on first use and is a cheap check afterwards: an open file returns true
// without rereading the header or moving the position. A file that cannot be opened throws, while
// one whose header cannot be read gives false, so callers have to handle both.
bool cls_VideoFile_handler::openForAppend()
{
    m_file_suffix = File_Suffix(m_File_Name);
    if (File_open())
        return true;
    if (!m_file.open(m_File_Name, RawFile::Mode::ReadWrite))
        throw KxvError(accessErrorNumber(m_file.lastError()), m_file.lastErrorText());
    if (!Read_KX3_Headers()) {
        // Never append under a header that is not this recording's.
        clearHeaderObject();
        // Closing makes File_open false again, so the next call starts afresh instead of taking
        // the rejected file for a good one.
        m_file.close();
        return false;
    }
    try {
        // A header that yields no usable frame count does not stop the append; counting then
        // starts from 0.
        m_Num_RGB_Frames = header().G_Frames_no();
    } catch (const KxvError &) {
        m_Num_RGB_Frames = 0;
    }
    return true;
}

// Works only if all records in the file have the size given by m_Buffer_Size plus the fixed
// overhead. If that sum were 1000 bytes and 2500 bytes lay behind the header block, 2500 / 1000 *
// 1000 gives 2000, and the partial 500 bytes would be written over. Without a buffer size the
// position is directly behind the header block.
void cls_VideoFile_handler::seekRecordEnd()
{
    // Behind the last complete record: a partial one (a crash mid-write) is overwritten.
    int64_t end = m_file.size();
    const int64_t record = m_Buffer_Size > 0 ? int64_t(m_Buffer_Size) + kx3::kRecordOverhead : 0;
    if (end <= kx3::kHeaderBlockSize || record <= 0)
        end = kx3::kHeaderBlockSize;
    else
        end = kx3::kHeaderBlockSize + (end - kx3::kHeaderBlockSize) / record * record;
    m_file.seek(end);
    m_Last_File_Length = end;
}

bool cls_VideoFile_handler::Compress_Frame(int16_t item, int16_t quality)
{
    return compressFrameOf(videofile::g_Captured_Frames.Item(item), item, quality);
}

// Leaves the JPEG in m_JPG_Work_Buffer and its length in m_Last_JPG_Length; both belong to this
// frame only when the result is true. Exceptions are reported here and turned into false, so
// callers never see them. A codec name other than Intel gives false without a report.
bool cls_VideoFile_handler::compressFrameOf(const CVideobuff_RGB *frame, int32_t item, int16_t quality)
{
    try {
        if (m_Codec_Name != kIntel)
            return false;
        if (!frame)
            throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range: frame ") +
                                                             QString::number(item));
        // Bytes of the padded rows, computed in 64 bits: a crop of 641 x 480 has rows of 1924
        // bytes and needs 923520. The test below keeps the copy from reading past the frame's
        // pixels.
        const int64_t need = int64_t(cDIBSection::BytesPerScanLine(m_Cropped_X)) * m_Cropped_Y;
        if (frame->Width != m_Cropped_X || frame->Height != m_Cropped_Y || need <= 0 ||
            int64_t(frame->Pixels.size()) < need)
            throw KxvError(kInvalidCall, QStringLiteral("Frame size differs from the crop size"));
        // The bitmap is kept from frame to frame and made anew only when the crop size has changed
        // or an earlier Create failed.
        if (m_Compression_DIB.Width() != m_Cropped_X || m_Compression_DIB.Height() != m_Cropped_Y ||
            !m_Compression_DIB.isValid()) {
            if (!m_Compression_DIB.Create(m_Cropped_X, m_Cropped_Y))
                throw KxvError(7, QStringLiteral("Out of memory"));
        }
        std::memcpy(m_Compression_DIB.DIBSectionBitsPtr(), frame->Video_Adress(), size_t(need));
        if (m_JPG_Work_Buffer.size() != size_t(kWorkBufferCapacity) + 2)
            m_JPG_Work_Buffer.assign(size_t(kWorkBufferCapacity) + 2, 0);
        // Goes in as the room available and comes back as the length of the JPEG, which is why it
        // is checked against the capacity again afterwards.
        int32_t size = kWorkBufferCapacity;
        const bool ok = m_Encoder ? m_Encoder(m_Compression_DIB, m_JPG_Work_Buffer.data(), size, quality)
                                  : mIntelJPEGLibrary::Encode_DIB_to_JPG(m_Compression_DIB, m_JPG_Work_Buffer.data(),
                                                                         size, quality);
        if (!ok || size < 0 || size > kWorkBufferCapacity)
            throw KxvError(mIntelJPEGLibrary::kEncodeError, QStringLiteral("Failed to save to JPG "));
        m_Last_JPG_Length = size;
        return true;
    } catch (const std::exception &e) {
        report(e, 0, kLocCompress);
        return false;
    }
}

// Chooses the record size for the whole segment by compressing three sample frames at the initial
// quality, then puts it into the header. It has to run before Append_RGB_Frame, which drops frames
// while m_Rounded_Compressed_Size is 0.
void cls_VideoFile_handler::Calculate_Compressed_Size(const CapturedFrames &frames)
{
    try {
        const int32_t count = frames.Count();
        // One frame near the end, one in the middle and the second one: with 120 frames these are
        // 119, 60 and 2. A sample that fails to compress simply adds nothing to the largest size.
        const int32_t items[3] = {count - 1, roundHalfEven(double(count) / 2.0), 2};
        int32_t largest = 0;
        if (m_Codec_Name == kIntel) {
            for (const int32_t item : items)
                if (compressFrameOf(frames.Item(item), item, m_Initial_Quality))
                    largest = std::max(largest, m_Last_JPG_Length);
        }
        // Adds between 4501 and 5500 bytes of headroom and ends on a full thousand: 43210 gives
        // 48000. If no sample could be compressed, the result is 5000.
        const int32_t n = (largest + 5500) / 1000 * 1000;
        m_Rounded_Compressed_Size = n;
        sizeRecordBuffer(n);
        // The header written must be this recording's own.
        if (!openForAppend())
            return;
        header().RGB_Image_size(n);
        Write_XML_Header();
    } catch (const std::exception &e) {
        report(e, 0, kLocCalculate, m_File_Name);
    }
}

// Compresses one captured frame, at falling quality until it fits the record, and writes it. False
// means that the frame is not counted as appended; the reason may be a file that did not open, the
// append limit, a dropped frame or a failed write.
bool cls_VideoFile_handler::Append_RGB_Frame(int16_t item)
{
    try {
        if (!openForAppend())
            return false;
        // Only the first frame seeks; later ones rely on the position left behind by the record
        // before.
        if (m_RGB_frames_appended == 0)
            seekRecordEnd();
        if (appendLimitReached())
            return false;
        const int32_t n = m_Rounded_Compressed_Size;
        // The JPEG is fitted against n while seekRecordEnd steps by m_Buffer_Size, so the two have
        // to agree before anything is written.
        if (n <= 0 || m_Buffer_Size != n) {
            dropFrame(QStringLiteral("Frame dropped: no record buffer for the buffered capture, file = ") +
                      m_File_Name);
            return false;
        }
        const CVideobuff_RGB *frame = videofile::g_Captured_Frames.Item(item);
        int16_t q = m_Initial_Quality;
        int32_t length = 0;
        for (;;) {
            if (!frame || !Compress_Frame(item, q)) {
                // Never the previous frame's picture under this frame's time.
                if (!frame)
                    report(KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range")), 0,
                           kLocCompress);
                dropFrame(QStringLiteral("Frame dropped: frame ") + QString::number(item) +
                          QStringLiteral(" could not be compressed, file = ") + m_File_Name);
                return false;
            }
            // These two extremes take in every attempt, also JPEGs too large to be written;
            // m_Largest_Written_JPG below sees only the one that fits.
            length = m_Last_JPG_Length;
            m_Largest_JPG = std::max(m_Largest_JPG, length);
            m_Smallest_JPG = std::min(m_Smallest_JPG, length);
            if (length <= n)
                break;
            // Each retry takes 85 percent of the quality, so 80 is followed by 68, 58 and 49.
            // Rounding ends the series: 3 * 0.85 = 2.55 rounds to 3 again, and this unchanged
            // value is what stops the loop.
            const int16_t lower = int16_t(roundHalfEven(double(q) * 0.85));
            if (lower == q) {
                dropFrame(QStringLiteral("Frame dropped: JPEG of ") + QString::number(length) +
                          QStringLiteral(" bytes does not fit the record buffer of ") + QString::number(n) +
                          QStringLiteral(" bytes even at quality ") + QString::number(q) +
                          QStringLiteral(", file = ") + m_File_Name);
                return false;
            }
            q = lower;
        }
        m_Largest_Written_JPG = std::max(m_Largest_Written_JPG, length);
        // Counts frames, not steps: a frame lowered three times adds one.
        if (q != m_Initial_Quality)
            m_Reduced_Quality_Count = toInt16(int32_t(m_Reduced_Quality_Count) + 1);
        m_Lowest_Quality = std::min(m_Lowest_Quality, q);
        kx3::SampleRecord record;
        record.sample.captureMill = frame->Capture_Mill;
        record.sample.captureDelta = frame->Capture_Delta;
        record.sample.captureLocal = frame->Capture_Local;
        record.sample.quality = q;
        record.sample.jpegLength = length;
        // The record carries the common buffer size beside the real JPEG length, as the length
        // alone differs from frame to frame.
        record.bufferSize = n;
        const int64_t before = m_file.position();
        if (!writeRecord(record, m_JPG_Work_Buffer.data(), kLocAppendFrame))
            return false;
        ++m_RGB_frames_appended;
        if (m_RGB_frames_appended == 1 && m_Measured_Sample_Size == 0)
            m_Measured_Sample_Size = int32_t(m_file.position() - before);
        return true;
    } catch (const std::exception &e) {
        report(e, 0, kLocAppendFrame, m_File_Name);
        return false;
    }
}

// Goes to the plain end of the file, whatever the record size; rounding to whole records is done
// by seekRecordEnd.
void cls_VideoFile_handler::Open_kx3_for_Append()
{
    Trace_Items("*Open_kx3_for_Append");
    try {
        if (!openForAppend())
            return;
        m_Last_File_Length = m_file.size();
        m_file.seek(m_Last_File_Length);
    } catch (const std::exception &e) {
        report(e, 0, kLocAppendFrame, m_File_Name);
    }
}

// Writes a sample already assembled in m_RGB_Sample, without compressing anything. It seeks only
// when it opens the file itself; otherwise it continues at the present position.
void cls_VideoFile_handler::Append_RGB_sample()
{
    try {
        if (!File_open()) {
            if (!openForAppend())
                return;
            seekRecordEnd();
            Trace_Items("*Append_RGB_sample opened file at end: ", qint64(m_file.position() + 1));
        }
        if (m_RGB_Sample.empty() || appendLimitReached())
            return;
        // The sample size is measured across two calls: the first notes where its record starts,
        // the second takes the distance from there to its own start.
        if (m_RGB_frames_appended == 0)
            m_Last_File_Length = m_file.position();
        else if (m_RGB_frames_appended == 1)
            m_Measured_Sample_Size = int32_t(m_file.position() - m_Last_File_Length);
        // A head that cannot be read as a record gives no value, and the sample is then neither
        // written nor counted.
        const std::optional<kx3::SampleRecord> record = kx3::SampleRecord::fromHead(m_RGB_Sample.data());
        if (record && writeRecord(*record, m_RGB_Sample.data() + kx3::kBufferOffset, kLocAppendFrame))
            ++m_RGB_frames_appended;
    } catch (const std::exception &e) {
        report(e, 0, kLocAppendFrame, m_File_Name);
    }
}

void cls_VideoFile_handler::Clear_before_compressing_RGB_collection()
{
    m_Reduced_Quality_Count = 0;
    m_Largest_Written_JPG = 0;
    // Starts above the usual JPEG qualities so that the first std::min in Append_RGB_Frame takes
    // over the frame's own quality.
    m_Lowest_Quality = 999;
}

// To be called after the last frame of the segment, since it copies the counters as they stand at
// that moment.
void cls_VideoFile_handler::xWrite_Compression_Statistics()
{
    Cls_XML_header &h = header();
    h.JPG_Reduced_Qual_num(m_Reduced_Quality_Count);
    h.RGB_Compressed_max_Size(m_Largest_Written_JPG);
    Write_KX3_header();
}

// ---------------------------------------------------------------- statistics in the header

int32_t cls_VideoFile_handler::Largest_JPG() { return header().RGB_Compressed_max_Size(); }
// Sets the same header value that xWrite_Compression_Statistics replaces with
// m_Largest_Written_JPG, so a size set earlier lasts only until then.
void cls_VideoFile_handler::setLargest_JPG(int32_t size) { header().RGB_Compressed_max_Size(size); }
int32_t cls_VideoFile_handler::Smallest_JPG() { return header().RGB_Compressed_min_Size(); }
int16_t cls_VideoFile_handler::Segments_Num() { return header().Segments_no(); }
int16_t cls_VideoFile_handler::Measured_fps() { return cInt16(header().RGB_fps()); }
QString cls_VideoFile_handler::RGB_Max_Seen_size() { return header().RGB_Max_Seen_size(); }
void cls_VideoFile_handler::setRGB_Max_Seen_size(const QString &text) { header().RGB_Max_Seen_size(text); }
QString cls_VideoFile_handler::RGB_Comp_Threshold() { return header().RGB_Comp_Threshold(); }
void cls_VideoFile_handler::setRGB_Comp_Threshold(const QString &text) { header().RGB_Comp_Threshold(text); }
int32_t cls_VideoFile_handler::RGB_Image_size() { return header().RGB_Image_size(); }
int32_t cls_VideoFile_handler::RGB_Compressed_buffer_Size() { return header().RGB_Compressed_buffer_Size(); }
void cls_VideoFile_handler::setRGB_fourcc(const QString &text) { header().RGB_fourcc(text); }
void cls_VideoFile_handler::setRGB_JPEG_codec(const QString &text) { header().RGB_JPEG_codec(text); }

// Gives text such as "720,576 720,288", from the first source and the first target bitmap only.
// Sizes outlive the pixels, so they do not prove that a bitmap is still allocated.
QString cls_VideoFile_handler::DIB_sizes() const
{
    const auto size = [](const cDIBSection &b) { return QString::number(b.Width()) + u',' + QString::number(b.Height()); };
    return size(m_Deint_Source[0]) + u' ' + size(m_Deint_Target[0]);
}
