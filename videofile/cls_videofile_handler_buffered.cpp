// The buffered way of appending: frames kept in memory during a capture segment are compressed
// here at its end, each at the highest quality whose JPEG fits the recording's buffer, and
// appended as records of the same layout the direct path writes.
#include "videofile/cls_videofile_handler.h"

#include "common/conversions.h"
#include "common/error_handler.h"
#include "common/error_trap.h"
#include "common/kxv_error.h"
#include "common/trace.h"
#include "header/cls_xml_header.h"
#include "videofile/handler_helpers.h"
#include "videofile/jpeg_codec.h"

#include <QApplication>

#include <cstring>

namespace {
// Turns captured frames into JPEG records at the end of a recording. Calculate_Compressed_Size
// compresses a few sample frames and fixes the buffer size from the largest; Append_RGB_Frame then
// compresses one frame, lowers the quality until the JPEG fits that buffer, and writes the record.
// Both go through compressItem, which leaves its result in m_Last_JPG_Address and
// m_Last_JPG_Length, where the next compression replaces it. The quality statistics are cleared
// before a run and put into the header after it.
const QString kLocCompress = QStringLiteral("Compress_Frame of Class Module Class_RGB_file_handler");
const QString kLocAppendFrame = QStringLiteral("append_RGB_frame of cls_avi_handler");
constexpr int32_t kWorkBufferBytes = 1000001;
// The encoder is told a capacity two bytes below the size of the work buffer.
constexpr int32_t kEncoderCapacity = 999999;
using videofile::detail::accessErrorNumber;

// Items count from 1: item 1 is collection[0]. Zero, negative and too large numbers throw, as does
// any item of an empty collection.
const videofile::Frame_Object &itemOf(const videofile::Frame_Collection &collection, int16_t item)
{
    if (item < 1 || size_t(item) > collection.size())
        throw KxvError(kxv_err::SubscriptOutOfRange,
                       QStringLiteral("Subscript out of range: no frame ") + QString::number(item) +
                           QStringLiteral(" of ") + QString::number(collection.size()));
    return collection[size_t(item - 1)];
}
} // namespace

// The bitmap is made here from both sides, so m_Cropped_X must be set before this call. A side
// that is not positive or exceeds kMaxPictureSide clears the bitmap, and compressItem then reports
// an error instead of compressing.
void cls_VideoFile_handler::setCropped_Y(int32_t y)
{
    m_Cropped_Y = y;
    if (m_Cropped_X <= 0 || y <= 0 || m_Cropped_X > videofile::kMaxPictureSide || y > videofile::kMaxPictureSide) {
        m_Compression_DIB.ClearUp();
        return;
    }
    // A bitmap that already has the right size is kept.
    if (m_Compression_DIB.Width() != m_Cropped_X || m_Compression_DIB.Height() != y)
        m_Compression_DIB.Create(m_Cropped_X, y);
}

void cls_VideoFile_handler::setRGB_Sample_Size(int32_t size) { header().L_RGB_Sample_Size(size); }

void cls_VideoFile_handler::Clear_before_compressing_RGB_collection()
{
    m_Reduced_Quality_Count = 0;
    m_Largest_Written_JPG = 0;
    // A start value for the minimum taken in Append_RGB_Frame: the first frame that fits replaces
    // it with its own quality. It stays 999 when no frame has fitted.
    m_Lowest_Quality = 999;
}

void cls_VideoFile_handler::xWrite_Compression_Statistics()
{
    Cls_XML_header &h = header();
    h.JPG_Reduced_Qual_num(m_Reduced_Quality_Count);
    h.RGB_Compressed_max_Size(m_Largest_Written_JPG);
    Write_KX3_header();
}

// Exceptions end here: they are reported and become false. Callers must test the result before
// they use m_Last_JPG_Length, which on false still holds the length of an earlier JPEG.
bool cls_VideoFile_handler::compressItem(const videofile::Frame_Collection &collection, int16_t item, int16_t quality)
{
    try {
        if (m_Codec_Name != QLatin1String("Intel"))
            return false; // nothing made: the last JPEG stays as it was
        const videofile::Frame_Object &frame = itemOf(collection, item);
        if (!m_Compression_DIB.isValid())
            throw KxvError(kxv_err::ObjectNotSet, QStringLiteral("Object variable not set: no compression bitmap"));
        const cDIBSection *picture = frame.picture.get();
        // The sizes must match exactly, because the copy below takes SizeImage() bytes of the
        // target bitmap from the frame without looking at its size again.
        if (!frame.Video_Adress() || picture->Width() != m_Compression_DIB.Width() ||
            picture->Height() != m_Compression_DIB.Height())
            throw KxvError(5, QStringLiteral("Invalid procedure call: frame ") + QString::number(item) +
                                  QStringLiteral(" is not ") + QString::number(m_Cropped_X) + QStringLiteral("*") +
                                  QString::number(m_Cropped_Y));
        // Same size, same layout: drawing the frame into the bitmap is a copy.
        std::memcpy(m_Compression_DIB.DIBSectionBitsPtr(), frame.Video_Adress(), size_t(m_Compression_DIB.SizeImage()));
        // Allocated at first use and then kept, so that m_Last_JPG_Address goes on pointing at
        // valid memory after this method returns.
        if (m_JPG_Work_Buffer.size() != size_t(kWorkBufferBytes))
            m_JPG_Work_Buffer.assign(size_t(kWorkBufferBytes), 0);
        // Goes in as the capacity and comes back as the length of the JPEG made.
        int32_t length = kEncoderCapacity;
        mIntelJPEGLibrary::Encode_DIB_to_JPG(m_Compression_DIB, m_JPG_Work_Buffer.data(), length, quality);
        m_Last_JPG_Length = length;
        m_Last_JPG_Address = m_JPG_Work_Buffer.data();
        return true;
    } catch (const std::exception &e) {
        report(e, 0, kLocCompress, m_File_Name);
        return false;
    }
}

bool cls_VideoFile_handler::Compress_Frame(int16_t item, int16_t quality)
{
    return compressItem(videofile::g_Captured_Frames, item, quality);
}

void cls_VideoFile_handler::Calculate_Compressed_Size(const videofile::Frame_Collection &collection)
{
    const int32_t count = int32_t(collection.size());
    int32_t largest = 0;
    if (m_Codec_Name == QLatin1String("Intel")) {
        // Three frames spread over the collection; only frames it holds (a short one has fewer).
        for (int32_t item : {count - 1, roundHalfEven(count / 2.0), 2}) {
            // With 10 frames the items are 9, 5 and 2. With one frame the candidates 0, 0 and 2
            // are all clamped to 1, so the same frame is compressed three times. The clamp's upper
            // bound is at least 1 even for an empty collection, which clamp needs.
            item = std::clamp(item, 1, std::max(count, 1));
            if (count > 0 && compressItem(collection, int16_t(item), m_Initial_Quality))
                largest = std::max(largest, m_Last_JPG_Length);
        }
    }
    // Leaves room for frames that compress worse than the samples: 41300 becomes 46800 and is cut
    // to 46000. The margin runs from 4501 to 5500 bytes. When no sample could be compressed, or
    // with another codec, the result is 5000.
    const int32_t n = (largest + 5500) / 1000 * 1000;
    m_Rounded_Compressed_Size = n;
    sizeRecordBuffer(n);
    // The file's own header takes the size: values written into it since this object loaded one stay.
    if (!File_open())
        openForAppend();
    try {
        header().RGB_Image_size(n);
    } catch (const KxvError &e) {
        Drop_Error(e, "the header of a recording that could not be opened takes nothing");
    }
    if (File_open())
        Write_XML_Header();
}

// Returns at once for an open file, without reading the headers again or resetting the counts.
// Otherwise the file must open for writing and have readable headers; on failure it is closed
// again and the result is false.
bool cls_VideoFile_handler::openForAppend()
{
    if (File_open())
        return true;
    // A file that opens but is read-only counts as a failure and is given number 75. Number and
    // text are taken before the file is closed.
    if (!openExisting() || m_Read_only) {
        const int number = m_Read_only ? 75 : accessErrorNumber(m_file.lastError());
        const QString says = m_Read_only ? QStringLiteral("Path/File access error: the file cannot be written")
                                         : m_file.lastErrorText();
        m_file.close();
        // The beep needs an application object, which a program without one does not have.
        if (qApp)
            QApplication::beep();
        message(QStringLiteral("Windows error when trying to open file: ") + m_File_Name + QStringLiteral("\r\n") +
                QStringLiteral("Windows says: ") + says + QStringLiteral(" ,error number = ") + QString::number(number));
        return false;
    }
    if (!m_Recording || !Is_Kind(videofile::RecordingKind::Kx3))
        m_Recording = videofile::makeKx3Recording(*this);
    if (!Read_KX3_Headers()) {
        m_file.close();
        return false;
    }
    // Counts belong to this recording, as at every open.
    m_Num_RGB_Frames = Read_Or<int16_t>([&] { return header().G_Frames_no(); }, 0);
    m_RGB_frames_appended = 0;
    m_Measured_Sample_Size = 0;
    m_No_File_Reported = m_Full_Reported = m_Drop_Reported = false;
    m_Last_File_Length = m_file.size();
    // Records are written at the current position, so it has to stand behind the existing ones.
    m_file.seek(m_Last_File_Length);
    return true;
}

void cls_VideoFile_handler::Open_kx3_for_Append()
{
    Trace_Items("*Open_kx3_for_Append");
    if (!openForAppend())
        return;
    // Repeated here because openForAppend does nothing for a file that is already open, whose
    // position may be anywhere.
    m_Last_File_Length = m_file.size();
    m_file.seek(m_Last_File_Length);
}

// Writes m_RGB_Sample as it stands at the current file position; the caller has to fill it first.
void cls_VideoFile_handler::Append_RGB_sample()
{
    if (!File_open()) {
        if (!openForAppend())
            return;
        Trace_Items("*Append_RGB_sample opened file at end: ", qint64(m_file.position() + 1));
    }
    if (m_RGB_Sample.empty())
        throw KxvError(kxv_err::ObjectNotSet, QStringLiteral("No record set up"));
    // The record size is measured, not computed: the first call notes its start, the second takes
    // the distance to it. A first record at 20000 and a second at 70000 give 50000.
    if (m_RGB_frames_appended == 0)
        m_First_Record_Pos = m_file.position();
    else if (m_RGB_frames_appended == 1)
        m_Measured_Sample_Size = int32_t(m_file.position() - m_First_Record_Pos);
    if (!m_file.write(m_RGB_Sample.data(), int64_t(m_RGB_Sample.size())))
        throw KxvError(57, QStringLiteral("Device I/O error: ") + m_file.lastErrorText());
    ++m_RGB_frames_appended;
}

int32_t cls_VideoFile_handler::appendBufferSize()
{
    // Records already in the file keep their size: a recording holds records of one size only.
    const int32_t stored = Read_Or<int32_t>([&] { return header().RGB_Sample_Size(); }, 0);
    const int16_t frames = Read_Or<int16_t>([&] { return header().G_Frames_no(); }, 0);
    // The stored size is used when the header counts frames and the size is plausible: more than
    // the bare record overhead and at most kMaxSampleSize. Otherwise the size from
    // Calculate_Compressed_Size holds, which is 0 or less if none was fixed and is then refused by
    // the caller.
    if (frames > 0 && stored > kx3::kRecordOverhead && stored <= videofile::kMaxSampleSize)
        return stored - kx3::kRecordOverhead;
    return m_Rounded_Compressed_Size;
}

// False means that the frame was not stored. Exceptions are reported here and do not reach the
// caller.
bool cls_VideoFile_handler::Append_RGB_Frame(int16_t item)
{
    try {
        if (!File_open() && !openForAppend())
            return false;
        if (appendLimitReached())
            return false;
        const int32_t n = appendBufferSize();
        if (n <= 0)
            throw KxvError(5, QStringLiteral("Invalid procedure call: no JPEG buffer size fixed"));
        const videofile::Frame_Object &frame = itemOf(videofile::g_Captured_Frames, item);
        kx3::SampleRecord record;
        record.sample.captureLocal = frame.Capture_Local;
        record.sample.captureMill = frame.Capture_Mill;
        record.sample.captureDelta = frame.Capture_Delta;
        record.bufferSize = n;
        int16_t q = m_Initial_Quality;
        int32_t length = 0;
        for (;;) {
            // A frame that cannot be compressed is not written: no other frame's JPEG in its place.
            if (!Compress_Frame(item, q))
                return false;
            length = m_Last_JPG_Length;
            // These two take in the attempts that turn out too large as well, while
            // m_Largest_Written_JPG below takes just the JPEG that fitted.
            m_Largest_JPG = std::max(m_Largest_JPG, length);
            m_Smallest_JPG = std::min(m_Smallest_JPG, length);
            if (length <= n)
                break;
            // Each round keeps about 85 percent of the quality: 75 goes to 64, 54, 46 and so on.
            // At 3 the product 2.55 rounds back to 3, so equality marks the lowest step and ends
            // the loop.
            const int16_t lower = int16_t(roundHalfEven(q * 0.85));
            if (lower == q) {
                dropFrame(QStringLiteral("Frame dropped: its JPEG of ") + QString::number(length) +
                          QStringLiteral(" bytes at quality ") + QString::number(q) +
                          QStringLiteral(" does not fit the record buffer of ") + QString::number(n) +
                          QStringLiteral(" bytes, file = ") + m_File_Name);
                return false;
            }
            q = lower;
        }
        m_Largest_Written_JPG = std::max(m_Largest_Written_JPG, length);
        if (q != m_Initial_Quality)
            ++m_Reduced_Quality_Count;
        m_Lowest_Quality = std::min(m_Lowest_Quality, q);
        record.sample.quality = q;
        record.sample.jpegLength = length;
        if (m_RGB_frames_appended == 0) {
            // A record cut short by an earlier failure is written over: records stay at their places.
            const int64_t end = m_file.size();
            // Integer division drops the incomplete record: with two and a half records behind the
            // header block, the position becomes the end of the second. Later appends need no
            // seek, as they follow on from the first.
            if (end > kx3::kHeaderBlockSize)
                m_file.seek(kx3::kHeaderBlockSize + (end - kx3::kHeaderBlockSize) / record.size() * record.size());
        }
        if (!writeRecord(record, m_Last_JPG_Address, kLocAppendFrame))
            return false;
        ++m_RGB_frames_appended;
        // The first record fixes the sample size in the header object; this method does not write
        // the header to the file.
        if (m_RGB_frames_appended == 1 && m_Measured_Sample_Size == 0) {
            m_Measured_Sample_Size = int32_t(record.size());
            header().L_RGB_Sample_Size(m_Measured_Sample_Size);
        }
        return true;
    } catch (const std::exception &e) {
        report(e, 0, kLocAppendFrame, m_File_Name);
        return false;
    }
}
