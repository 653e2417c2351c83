// The sample records of the video file object: appending and reading them.
#include "videofile/cls_videofile_handler.h"

#include "common/error_handler.h"
#include "common/error_trap.h"
#include "common/event_log.h"
#include "common/kxv_error.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "header/cls_xml_header.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "videofile/handler_helpers.h"
#include "videofile/jpeg_codec.h"
#include "videofile/recording_sync.h"

#include <QPainter>

#include <cerrno>
#include <cstring>

namespace {
// Frames are stored as records of equal length, made of a head, the JPEG and padding up to the
// buffer size, and are found again by number. Append_Compressed_RGB_Frame needs an open file and a
// positive buffer size, which Set_JPG_Maxsize sets, and passes accepted frames to writeRecord.
// Read_RGB_sample goes through readRecord to readRecordInto, which checks the record before its
// picture is used, and then fills the painter's frame. Flags and sets of record numbers shared by
// these methods keep a lasting problem from being reported again for each frame.
const QString kLocAppend = QStringLiteral("Append_Compressed_RGB_Frame of Class Module cls_VideoFile_handler");
using videofile::detail::toInt16;
} // namespace

// ---------------------------------------------------------------- appending

void cls_VideoFile_handler::sizeRecordBuffer(int32_t size)
{
    // Both change together: m_Buffer_Size limits the JPEG length in Append_Compressed_RGB_Frame,
    // and m_Record_Tail supplies the bytes that pad a record to that size.
    m_Record_Tail.resize(size);
    m_Buffer_Size = size;
}

bool cls_VideoFile_handler::appendLimitReached()
{
    // Frames already counted and frames appended since are added in 32 bits, so the sum cannot
    // wrap at the 16-bit limit. The frame that finds the limit reached is refused.
    if (int32_t(m_Num_RGB_Frames) + m_RGB_frames_appended < kx3::kMaxFrames)
        return false;
    if (!m_Full_Reported) {
        m_Full_Reported = true;
        Write_Event_Log(QStringLiteral("Recording full (32767 frames), frames not stored: ") + m_File_Name);
        message(QStringLiteral("The recording holds 32767 frames, its limit. Further frames are not stored!"));
    }
    return true;
}

void cls_VideoFile_handler::dropFrame(const QString &why)
{
    // The count goes up for each dropped frame, but the reason is logged once, until
    // Add_Segment_num clears the flag.
    ++m_Dropped_Frames;
    if (m_Drop_Reported)
        return;
    m_Drop_Reported = true;
    Trace_Items(why);
    Write_Event_Log(why);
}

bool cls_VideoFile_handler::writeRecord(const kx3::SampleRecord &record, const uint8_t *jpeg, const QString &location)
{
    const int32_t length = record.sample.jpegLength;
    // The padding must match the record being written, otherwise its length would differ from the
    // one its head describes.
    if (m_Record_Tail.bufferSize() != record.bufferSize)
        m_Record_Tail.resize(record.bufferSize);
    // Reported once: a full disk refuses every frame after the first.
    if (m_Write_Error != 0)
        return false;
    const kx3::SampleRecord::Head head = record.head();
    // Remembered before writing, as the point to cut the file back to if the write fails partway.
    const int64_t at = m_file.position();
    // No copy of the JPEG: the parts go to the file as they are.
    if (m_file.writePieces({{head.data(), int64_t(head.size())},
                            {jpeg, length},
                            {m_Record_Tail.after(length), m_Record_Tail.lengthAfter(length)}})) {
        // m_Record changes only after all three pieces are written, so it describes a record that
        // is in the file.
        m_Record = record;
        return true;
    }
    // EIO stands in when the file gives no error number. With 0 kept here, the next frame would be
    // tried and reported again.
    m_Write_Error = m_file.lastError() != 0 ? m_file.lastError() : EIO;
    // The text is fetched before truncate, since another file call may replace the last error.
    const QString why = m_file.lastErrorText();
    // The part of the record that was written is taken back: the file ends with a whole record.
    if (at >= kx3::kHeaderBlockSize)
        m_file.truncate(at);
    KXV_Error_Handler(QStringLiteral("Device I/O error: ") + why, 57, 0, location, m_File_Name);
    return false;
}

void cls_VideoFile_handler::Set_JPG_Maxsize(int32_t size)
{
    if (size == 0) {
        message(QStringLiteral("JPG compression problem, please restart program!"));
        return;
    }
    // The limit leaves room for the record overhead, so buffer and overhead together stay within
    // kMaxSampleSize. A refused size leaves the current buffer as it was.
    if (size < 0 || size > videofile::kMaxSampleSize - kx3::kRecordOverhead) {
        KXV_Error_Handler(QStringLiteral("Out of memory"), 7, 0,
                          QStringLiteral("Set_JPG_Maxsize of Class Module cls_VideoFile_handler"),
                          QStringLiteral("jz = ") + QString::number(size));
        return;
    }
    // The buffer is sized before the header is told, so appending can go on even if no header is
    // loaded.
    sizeRecordBuffer(size);
    try {
        header().RGB_Compressed_buffer_Size(size);
    } catch (const KxvError &e) {
        Drop_Error(e, "the buffer size is kept in the header only while one is loaded");
    }
}

void cls_VideoFile_handler::syncWhileCapturing()
{
    const uint32_t now = platform::timeGetTime();
    // Without an earlier sync time the first call makes a request at once. Later calls return
    // until kIntervalMs has passed, so most frames add no sync request.
    if (m_Last_Sync_Mill && platform::elapsedMs(*m_Last_Sync_Mill, now) < recording_sync::kIntervalMs)
        return;
    m_Last_Sync_Mill = now;
    recording_sync::request(m_file.descriptor(), true);
    const int64_t failures = recording_sync::failed();
    // The count is compared with the one last seen, so a failure is logged when the count rises
    // and not again at later intervals.
    if (failures > m_Sync_Failures_Seen) {
        m_Sync_Failures_Seen = failures;
        Write_Event_Log(QStringLiteral("Writing the recording to the disk failed (sync), file = ") + m_File_Name);
    }
}

bool cls_VideoFile_handler::Append_Compressed_RGB_Frame(int32_t local, int32_t mill, int32_t delta, int16_t quality,
                                                        int32_t length, const uint8_t *jpeg, int32_t events)
{
    if (!File_open()) {
        // Once per segment: frames keep arriving 25 to 50 times a second.
        if (!m_No_File_Reported) {
            m_No_File_Reported = true;
            Trace_Items("*m_File_Num = 0,Append_Compressed_RGB_Frame ");
            message(QStringLiteral("*m_File_Num = 0,Append_Compressed_RGB_Frame , please notify developer!"));
        }
        return false;
    }
    if (appendLimitReached())
        return false;
    // A JPEG may fill the buffer exactly: with a buffer of 60000 bytes, 60000 are stored without
    // padding and 60001 are dropped. A null pointer is accepted only with length 0.
    if (m_Buffer_Size <= 0 || length < 0 || length > m_Buffer_Size || (length > 0 && !jpeg)) {
        dropFrame(QStringLiteral("Frame dropped: JPEG of ") + QString::number(length) +
                  QStringLiteral(" bytes does not fit the record buffer of ") + QString::number(m_Buffer_Size) +
                  QStringLiteral(" bytes, file = ") + m_File_Name);
        return false;
    }
    kx3::SampleRecord record;
    record.sample.captureMill = mill;
    record.sample.captureDelta = delta;
    record.sample.captureLocal = local;
    record.sample.quality = quality;
    record.sample.jpegLength = length;
    record.sample.frameEvents = events;
    record.bufferSize = m_Buffer_Size;
    if (!writeRecord(record, jpeg, kLocAppend))
        return false;
    // Counted after the write has succeeded, so a refused or failed frame takes no number.
    ++m_RGB_frames_appended;
    syncWhileCapturing();
    // The first appended frame gives the measured size. It is the size of the whole record, not of
    // the JPEG alone.
    if (m_RGB_frames_appended == 1) {
        m_Measured_Sample_Size = int32_t(record.size());
        try {
            header().L_RGB_Sample_Size(m_Measured_Sample_Size);
        } catch (const KxvError &e) {
            Drop_Error(e, "the measured sample size goes into the header only while one is loaded");
        }
    }
    return true;
}

void cls_VideoFile_handler::JPG_Sizes(int32_t smallest, int32_t largest)
{
    m_Smallest_JPG = smallest;
    m_Largest_JPG = largest;
}

void cls_VideoFile_handler::Add_Segment_num()
{
    // The addition is done in 32 bits and then narrowed by toInt16, as in Add_Reduced_Quality_num.
    m_Segments_Num = toInt16(int32_t(m_Segments_Num) + 1);
    // A new segment reports its own problems once again.
    m_No_File_Reported = m_Drop_Reported = false;
}

void cls_VideoFile_handler::Add_Reduced_Quality_num(int16_t n)
{
    Cls_XML_header &h = header();
    h.JPG_Reduced_Qual_num(toInt16(int32_t(h.JPG_Reduced_Qual_num()) + n));
}

void cls_VideoFile_handler::setMeasured_fps(int16_t fps) { header().RGB_fps(QString::number(fps)); }

void cls_VideoFile_handler::setLast_Capture_time(const QString &text) { header().Last_Capture_time(text); }

// ---------------------------------------------------------------- reading

int64_t cls_VideoFile_handler::RGB_video_adress(int16_t n) const
{
    // Addresses count from 1, and m_mfrva is the address of record 1. With m_mfrva = 4097 and
    // records of 60000 bytes, record 3 is at 4097 + 2 * 60000 = 124097, which readRecordInto turns
    // into file offset 124096. The 64-bit product allows for files beyond 2 GB.
    return m_mfrva + int64_t(int16_t(n - 1)) * m_Sample_Size;
}

bool cls_VideoFile_handler::readRecord(int16_t m, RecordFault &fault)
{
    if (!File_open()) {
        fault = {52, QStringLiteral("Bad file name or number")};
        return false;
    }
    // The read buffer must have exactly the record size, because readRecordInto fills it up to
    // that length. These cases leave the fault empty, so the caller treats the frame as missing
    // and reports no damage.
    if (m < 1 || m_Sample_Size <= kx3::kRecordOverhead || m_Read_Sample_Capacity != m_Sample_Size)
        return false;
    ++m_File_Reads;
    const std::optional<kx3::SampleHeader> sample = readRecordInto(m, m_Read_Sample.get(), &fault);
    if (!sample)
        return false;
    // Taken over only from a record that passed the checks; on failure the caller clears m_Sample
    // itself.
    m_Sample = *sample;
    return true;
}

// Reads record m into p, which must have room for m_Sample_Size bytes. The destination is a
// parameter so that normal reads and decoding ahead share the same checks. The fault pointer may
// be null when the caller does not need the reason.
std::optional<kx3::SampleHeader> cls_VideoFile_handler::readRecordInto(int16_t m, uint8_t *p, RecordFault *fault)
{
    const auto damaged = [&](int number, const QString &why) {
        if (fault)
            *fault = {number, why};
        return std::nullopt;
    };
    const int64_t offset = RGB_video_adress(m) - 1;
    // A record the file does not hold whole counts as missing, even when its JPEG is there.
    if (offset + m_Sample_Size > m_file.size())
        return std::nullopt;
    // The head is read and checked on its own first, so lengths from a damaged record are not used
    // to read its picture.
    if (!m_file.readAt(offset, p, kx3::kBufferOffset))
        return damaged(57, QStringLiteral("Device I/O error: ") + m_file.lastErrorText());
    // No record starts where one must: damaged, though a read does not report it.
    if (!kx3::hasMarker(p, "RGBS"))
        return damaged(0, QStringLiteral("Damaged record: no \"RGBS\" at its start"));
    const std::optional<kx3::SampleRecord> record = kx3::SampleRecord::fromHead(p);
    if (!record)
        return damaged(kxv_err::SubscriptOutOfRange, QStringLiteral("Damaged record: its buffer description is unreadable"));
    // Records are located by multiplying with one common size, so a record of another size does
    // not fit the recording's layout.
    if (record->size() != m_Sample_Size)
        return damaged(kxv_err::SubscriptOutOfRange, QStringLiteral("Damaged record: its buffer of ") +
                                                         QString::number(record->bufferSize) +
                                                         QStringLiteral(" bytes differs from the recording's"));
    if (!record->jpegFits())
        return damaged(kxv_err::SubscriptOutOfRange, QStringLiteral("Damaged record: JPEG length ") +
                                                         QString::number(record->sample.jpegLength) +
                                                         QStringLiteral(" outside its buffer"));
    // The JPEG only, not the padding behind it; stored pixels fill the whole buffer.
    const int64_t wanted = isJpegRecording() ? record->sample.jpegLength : record->bufferSize;
    if (wanted > 0 && !m_file.readAt(offset + kx3::kBufferOffset, p + kx3::kBufferOffset, wanted))
        return damaged(57, QStringLiteral("Device I/O error: ") + m_file.lastErrorText());
    return record->sample;
}

bool cls_VideoFile_handler::isJpegRecording() const
{
    return m_RGB_Fourcc == QLatin1String("IJL") || m_RGB_Fourcc == QLatin1String("JPEG");
}

void cls_VideoFile_handler::decodeAheadAfter(int16_t shown)
{
    // The step follows the expected direction and speed. If 12 is expected after 10, the step is 2
    // and the list goes 12, 14 and so on; if 9 is expected, it runs backwards through 9 and 8.
    const int32_t step = m_Decode_Ahead.nextAfter(shown) - shown;
    std::array<int32_t, videofile::FrameDecodeAhead::kSlots> wanted{};
    for (size_t k = 0; k < wanted.size(); ++k)
        wanted[k] = shown + step * int32_t(k + 1);
    if (!File_open() || m_Sample_Size <= kx3::kRecordOverhead)
        return;
    for (const int32_t next : wanted) {
        // Numbers outside the recording and frames already held are skipped, which also covers
        // both ends of the recording.
        if (next < 1 || next > m_Num_RGB_Frames || m_Decode_Ahead.holds(next))
            continue;
        uint8_t *room = m_Decode_Ahead.room(next, m_Sample_Size, wanted);
        if (!room)
            return;
        // No fault is requested, so a damaged record stays silent here and is reported when it is
        // read for display.
        if (const std::optional<kx3::SampleHeader> sample = readRecordInto(int16_t(next), room))
            m_Decode_Ahead.start(kx3::kBufferOffset, sample->jpegLength);
    }
}

void cls_VideoFile_handler::Read_RGB_sample(int16_t n, bool decode)
{
    Trace_Items("*Read_RGB_sample begin , FNum = ", n);
    if (isLegacyDv()) { // playback reads older recordings through here too
        readFramePicture(n);
        return;
    }
    // Cleared before the early return below, so a repeated frame does not keep the failure of
    // another read.
    videofile::g_Read_Failure = false;
    // Read already; read again when the picture is wanted and the frame was read without it.
    if (n == m_Last_Read_Frame && n != 0 && (m_Last_Read_Decoded || !decode))
        return;
    m_RGB_Checksum = 0;
    int16_t m = n;
    if (n == 0) {
        Write_Event_Log(QStringLiteral("!!! FNum 0->1 File: ") + m_File_Name);
        m = 1;
    }
    // An empty description means the record is missing, a description marks it as damaged, and a
    // number other than 0 also asks for a message to the user.
    RecordFault fault;
    if (!readRecord(m, fault)) {
        // Nothing of an earlier frame is reported as this one's.
        videofile::g_Read_Failure = true;
        if (!fault.description.isEmpty())
            m_Damaged_Records.insert(m);
        if (fault.number != 0) {
            // Once per record of the open recording: playing over it must not report it at every pass.
            if (!m_Quiet_Reads && m_Reported_Records.insert(m).second)
                KXV_Error_Handler(fault.description, fault.number, 0,
                                  QStringLiteral("Read_RGB_sample of Class Module Class_RGB_file_handler"),
                                  QStringLiteral(" my_fnum = ") + QString::number(m) + QStringLiteral("\r\n") +
                                      QStringLiteral(" My_Video_adress = ") + QString::number(RGB_video_adress(m)) +
                                      QStringLiteral("\r\n") + m_File_Name + QStringLiteral("/End of extra info"));
        }
        m_Sample = kx3::SampleHeader{};
        m_Sample_Valid = false;
        // With 0 here the early return cannot match, so asking for the same frame again makes a
        // new attempt.
        m_Last_Read_Frame = 0;
        m_Current_Frame = m;
        m_Frame_Time = 0;
        Trace_Items("*Read_RGB_sample failed, FNum = ", n, " ", m_File_Name);
        if (decode) {
            m_Reduced_Only_Frame = 0;
            drawCorruptedFrame();
            m_Deint_Pixels = m_Painter.frame().DIBSectionBitsPtr();
        }
        return;
    }
    m_Sample_Valid = true;
    const uint8_t *buffer = m_Read_Sample.get() + kx3::kBufferOffset;
    // A sparse checksum: one byte in each 1000, starting at the 100th. A JPEG of 2500 bytes adds
    // buffer[99], buffer[1099] and buffer[2099].
    for (int32_t i = 100; i <= m_Sample.jpegLength; i += 1000)
        if (i < m_Sample_Size)
            m_RGB_Checksum += buffer[i - 1];
    m_Last_Read_Frame = m;
    m_Last_Read_Decoded = decode;
    if (decode)
        m_Reduced_Only_Frame = 0; // the whole picture follows
    m_Current_Frame = m;
    // The capture time is brought to the 40 ms frame grid and moved back by 10: 1200 gives 1190.
    m_Frame_Time = Round_To_Step(m_Sample.captureMill, 40) - 10;
    if (!decode)
        return;
    cDIBSection &frame = m_Painter.frame();
    if (isJpegRecording()) {
        ++m_Decodes;
        // A picture decoded ahead is used if take delivers one; otherwise the JPEG is decoded now.
        // Further frames are prepared only after one of the two has succeeded.
        if (m_Decode_Ahead.take(m, buffer, m_Sample.jpegLength, frame) ||
            mIntelJPEGLibrary::Decode_JPG_to_DIB(frame, buffer, m_Sample.jpegLength)) {
            decodeAheadAfter(m);
        } else {
            Trace_Items("*bres = false, Read_RGB_sample, FNum = ", n);
            drawCorruptedFrame();
        }
    } else {
        // Stored pixels: only when the buffer really holds a whole picture.
        const int64_t need = int64_t(cDIBSection::BytesPerScanLine(m_Width)) * m_Height;
        if (m_Width > 0 && m_Height > 0 && need <= m_Sample_Size - kx3::kRecordOverhead &&
            (frame.Width() == m_Width && frame.Height() == m_Height ? true : frame.Create(m_Width, m_Height)))
            std::memcpy(frame.DIBSectionBitsPtr(), buffer, size_t(need));
        else
            drawCorruptedFrame();
    }
    // Fetched again after each decode, because the bitmap may have been created anew and its
    // pixels moved.
    m_Deint_Pixels = frame.DIBSectionBitsPtr();
    Trace_Items("*Read_RGB_sample end , FNum = ", n);
}

void cls_VideoFile_handler::drawCorruptedFrame()
{
    cDIBSection &frame = m_Painter.frame();
    // A valid bitmap keeps its size. Without one, the recording's size is used, or 720 by 576
    // where a dimension is unknown; if creation fails, nothing is painted.
    if (!frame.isValid()) {
        const int32_t w = m_Width > 0 ? m_Width : 720;
        const int32_t h = m_Height > 0 ? m_Height : 576;
        if (!frame.Create(w, h))
            return;
    }
    frame.Fill_with_RGB(0xFF0000); // blue
    frame.paintInto([](QPainter &p) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(64);
        p.setFont(font);
        p.setPen(QColor(255, 0, 0));
        // The two points are inclusive corners, so the text area is 491 by 301 pixels.
        p.drawText(QRect(QPoint(10, 100), QPoint(500, 400)), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("Corrupted video\n in this frame!"));
    });
}

int16_t cls_VideoFile_handler::KX3_Capture_Delta() const { return toInt16(m_Sample.captureDelta); }

int32_t cls_VideoFile_handler::RGB_TimeStamp()
{
    // The second field lies 20 ms after the first; the first field and frame view add nothing. A
    // frame time of 1190 in field 2 with a start of 190 gives 1190 + 20 - 190 = 1020.
    return m_Frame_Time + (m_Field_To_Show == 2 ? 20 : 0) - header().Start_PC_mill(1);
}

// The same time without subtracting the recording's start, so the example above gives 1210.
int32_t cls_VideoFile_handler::Multi_TimeStamp() const { return m_Frame_Time + (m_Field_To_Show == 2 ? 20 : 0); }
