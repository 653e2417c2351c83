// The video file object's side for the older DV-based recordings: KXV1
// (.kx1/.kx2), SDV and plain DV. Positions here are 0-based file offsets.
#include "videofile/cls_videofile_handler.h"

#include "common/byte_helpers.h"
#include "common/conversions.h"
#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/picture_box.h"
#include "common/trace.h"
#include "header/cls_xml_header.h"
#include "legacy/dv_timecode.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "videofile/handler_helpers.h"
#include "common/file_name_helpers.h"

#include <QFileInfo>
#include <QPainter>
#include <cstring>

namespace {
// Place names passed to KXV_Error_Handler or report, together with the file name, when a method
// below catches an error.
const QString kLocKxvHeader = QStringLiteral("Get_KXV_header of Class Module cls_AVI_handler");
const QString kLocAppendDv = QStringLiteral("append_dv_frame of cls_avi_handler");
const QString kLocWriteDv = QStringLiteral("write_dv_frame of cls_avi_handler");
const QString kLocStreamInfo = QStringLiteral("Read_Stream_Info of Class Module cls_AVI_handler");
const QString kLocMultiSize = QStringLiteral("set_Multi_Stream_Size of Class Module cls_AVI_handler");
const QString kLocSynchTime = QStringLiteral("Synch_time of Class Module cls_AVI_handler");
const QString kLocSynchPct = QStringLiteral("Synch_percentage of Class Module cls_AVI_handler");
const QString kCrLf = QStringLiteral("\r\n");

using videofile::detail::readOr;

// Rounds in tenths, a tie going to the even digit: 12.34 becomes 12.3 and 0.25 becomes 0.2. The
// 'g' format then drops the decimal from 12.0 and leaves "12".
QString oneDecimal(double v)
{
    // At most one decimal, no trailing zero, the regional decimal sign.
    return QLocale::system().toString(double(roundHalfEven(v * 10.0)) / 10.0, 'g', 15);
}
} // namespace

// ---------------------------------------------------------------- open

bool cls_VideoFile_handler::openLegacy(int64_t length, bool (cls_VideoFile_handler::*openKind)(int64_t))
{
    // The state is emptied before the open, because openKind fills it piece by piece and relies on
    // nothing left from the last recording.
    m_Legacy = videofile::LegacyState{};
    m_Last_File_Length = length;
    if (!m_file.open(m_File_Name, m_Read_only ? RawFile::Mode::ReadOnly : RawFile::Mode::ReadWrite)) {
        if (m_file.lastError() == EACCES || m_file.lastError() == EPERM) {
            message(QStringLiteral("Permission denied!"));
        } else {
            message(QStringLiteral("File: ") + m_File_Name + QStringLiteral(" Open error! ") + kCrLf +
                    m_file.lastErrorText());
        }
        return false;
    }
    // Plain DV and SDV files have no header: none of the last recording's values may stay.
    clearHeaderObject();
    // openKind is the member function for one kind of file, such as openPlainDv, openSdv or
    // openKxv1. It must set the frame count and frame time used below, and it gives the user its
    // own message for a damaged file. When it fails, the file is closed and the half-filled state
    // is dropped.
    if (!(this->*openKind)(length)) {
        m_file.close();
        m_Legacy = videofile::LegacyState{};
        return false;
    }
    // Derived from what openKind has just set, so it must follow that call: 250 frames of 40 ms
    // give 500 fields and a clip length of 10000 ms.
    m_Num_Fields = 2 * m_Num_Frames;
    m_Legacy.clipLength = m_Mill_per_Frame * m_Num_Frames;
    if (m_Read_to_Memory)
        Read_File_to_Memory();
    Trace_Items("*OF older format: ", m_file_suffix, " frames = ", m_Num_Frames, " streams = ", m_Legacy.streams);
    return true;
}

// Finds the first DV frame in a file without a header, reads the field rate from that frame and
// takes size, timing and frame bytes from the layout for that rate. The frame count then follows
// from the bytes left after the offset.
bool cls_VideoFile_handler::openPlainDv(int64_t length)
{
    videofile::LegacyState &L = m_Legacy;
    L.plainDv = true;
    // A file shorter than the scan range gives a shorter buffer, so the read does not ask for
    // bytes beyond the end.
    std::vector<uint8_t> head(size_t(std::min<int64_t>(length, legacy::plain_dv::kOffsetScan)));
    if (!m_file.readAt(0, head.data(), int64_t(head.size())))
        return false;
    // The test asks whether an offset was found, not for its value: a frame starting at byte 0 is
    // accepted.
    const auto offset = legacy::plain_dv::dvOffset(head.data(), int32_t(head.size()));
    if (!offset) {
        message(QStringLiteral("Corrupt file, (no DV frame found)"));
        return false;
    }
    L.dvOffset = *offset;
    // The header of the first frame, where it really begins.
    std::vector<uint8_t> first(DV_Timecode_module::kHeaderBytes, 0);
    // Near the end of a short file fewer bytes remain than a frame header has. The buffer keeps
    // zeros there and the parser is told the smaller number.
    const int64_t avail = std::min<int64_t>(DV_Timecode_module::kHeaderBytes, length - L.dvOffset);
    m_file.readAt(L.dvOffset, first.data(), avail);
    DV_Timecode_module::DV_Header_Parse(first.data(), int(avail));
    // DV_Field_Rate answers from the header parsed last, so no other parse may come between these
    // two calls.
    const legacy::plain_dv::Layout layout = legacy::plain_dv::layoutForFieldRate(DV_Timecode_module::DV_Field_Rate());
    L.frameSize = layout.frameBytes;
    m_Width = layout.width;
    m_Height = layout.height;
    m_Mill_per_Frame = layout.msPerFrame;
    m_Mill_per_Field = layout.msPerField;
    L.fps = layout.fps;
    L.ntsc = layout.ntsc;
    L.codec = globals::g_DV_Fourcc;
    // Only frames wholly in the file count: a partial last frame is never read.
    m_Num_Frames = int32_t(std::min<int64_t>((length - L.dvOffset) / L.frameSize, legacy::kMaxFrames));
    // Room for one frame. readGroupAt refuses a request larger than this buffer, so its size must
    // match the frame size chosen above.
    L.group.assign(size_t(L.frameSize), 0);
    return true;
}

// Reads the fixed record at the start of the file, checks it against the real file length and only
// then uses its stream and frame counts. Picture size and timing are not read from the file: they
// are fixed at 720 * 576 and 25 frames a second.
bool cls_VideoFile_handler::openSdv(int64_t length)
{
    videofile::LegacyState &L = m_Legacy;
    L.dvContainer = true;
    // Without this check a file too short for the record would be reported as nothing at all,
    // since the failed read below gives no message.
    if (length < legacy::sdv::kRecordBytes) {
        message(QStringLiteral("Corrupt file, (Invalid file length)"));
        return false;
    }
    L.sdvRecord.resize(legacy::sdv::kRecordBytes);
    if (!m_file.readAt(0, L.sdvRecord.data(), L.sdvRecord.size()))
        return false;
    L.sdv = legacy::sdv::fromBytes(L.sdvRecord);
    const QString fault = legacy::sdv::validate(L.sdv, length);
    if (!fault.isEmpty()) {
        message(QStringLiteral("Corrupt file, (") + fault + QStringLiteral(")"));
        return false;
    }
    // Just the value -1 counts as set; 1 or another non-zero value gives false.
    L.hasModel = L.sdv.modelFlag == -1;
    L.codec = QStringLiteral("CDVC");
    L.streams = int16_t(L.sdv.streams);
    m_Num_Frames = legacy::sdv::framesPresent(L.sdv, length);
    L.frameSize = legacy::kPalFrameBytes;
    // The buffer holds one frame of each stream, so that a single read can fetch everything
    // belonging to one frame number.
    L.group.assign(size_t(L.streams) * legacy::kPalFrameBytes, 0);
    m_Mill_per_Frame = 40;
    m_Mill_per_Field = 20;
    L.fps = 25;
    m_Width = 720;
    m_Height = 576;
    return true;
}

// Works in a fixed order: binary header, XML text, stream count, stream table, frame count. Each
// step uses what the one before has checked. Picture size and timing are fixed PAL values here.
bool cls_VideoFile_handler::openKxv1(int64_t length)
{
    videofile::LegacyState &L = m_Legacy;
    L.dvContainer = true;
    L.frameSize = legacy::kPalFrameBytes;
    m_Width = 720;
    m_Height = 576;
    clearHeaderObject();
    if (!Get_KXV_header())
        return false; // reported there
    if (!header().Has_XML()) {
        message(QStringLiteral("Corrupt file, (Invalid XML header)"));
        return false;
    }
    // A stream count that cannot be read becomes 0 and is refused with the same message as one
    // outside the range. This also keeps the division by the stream count below from dividing by
    // zero.
    const int16_t streams = readOr<int16_t>([&] { return header().Streams_no(); }, 0);
    if (streams <= 0 || streams > legacy::kMaxStreams) {
        message(QStringLiteral("Corrupt file, (Invalid stream count)"));
        return false;
    }
    // Must be set before Read_Stream_Info, which loops up to this number.
    L.streams = streams;
    Read_Stream_Info();
    L.calculatedFrames = legacy::kxv1::calculatedFrames(length, L.kxv.dataOffset);
    // Counts complete groups of one frame per stream: with 2 streams, room for 21 single frames
    // gives 10. A data offset at or beyond the end of the file gives 0.
    const int64_t present =
        length > L.kxv.dataOffset ? (length - L.kxv.dataOffset) / (int64_t(streams) * L.frameSize) : 0;
    int64_t stored = 0;
    try {
        stored = header().G_Frames_no();
    } catch (const KxvError &e) {
        stored = 0; // no count: no frames
        // A count beyond the header's 16 bits: the frames the file holds are shown.
        if (e.number() == kxv_err::Overflow) {
            stored = present;
            message(QStringLiteral("The frame count in the header is out of range; the ") +
                    QString::number(std::min<int64_t>(present, legacy::kMaxFrames)) +
                    QStringLiteral(" frames found in the file are shown."));
        }
    }
    // The smaller count wins, so a header naming 500 frames in a file that holds 480 gives 480. A
    // negative stored count becomes 0.
    m_Num_Frames = int32_t(std::clamp<int64_t>(std::min<int64_t>(stored, present), 0, legacy::kMaxFrames));
    L.group.assign(size_t(streams) * L.frameSize, 0);
    m_Mill_per_Frame = 40;
    m_Mill_per_Field = 20;
    L.fps = 25;
    return true;
}

// Loads the fixed header into m_Legacy.kxv and the XML text behind it into the header object.
// Failures are reported here and returned as false, so callers need no message of their own.
bool cls_VideoFile_handler::Get_KXV_header()
{
    videofile::LegacyState &L = m_Legacy;
    uint8_t bytes[legacy::kxv1::kHeaderBytes] = {};
    const int64_t length = m_file.size();
    try {
        if (!m_file.readAt(0, bytes, sizeof bytes))
            throw KxvError(62, QStringLiteral("Input past end of file"));
        L.kxv = legacy::kxv1::fromBytes(bytes);
        // The check against the file length comes before xmlLength is used, because that number
        // from the file decides how much memory the next step takes.
        const QString fault = legacy::kxv1::validate(L.kxv, length);
        if (!fault.isEmpty())
            throw KxvError(kxv_err::SubscriptOutOfRange, fault);
        QByteArray text(L.kxv.xmlLength, '\0');
        if (!m_file.readAt(legacy::kxv1::kXmlPos, text.data(), text.size()))
            throw KxvError(62, QStringLiteral("Input past end of file"));
        // Reached only when the text was read in full; a short read throws above and leaves the
        // header object without new text.
        header().XML_string(Bytes_To_String(text));
        return true;
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, kLocKxvHeader, m_File_Name);
        return false;
    }
}

// ---------------------------------------------------------------- KXV1 writing

void cls_VideoFile_handler::Write_KXV_header()
{
    // Writes the whole fixed header from m_Legacy.kxv to the start of the file, so values changed
    // in memory reach the disk together. A failed write throws, and the callers have to deal with
    // it.
    const QByteArray b = legacy::kxv1::toBytes(m_Legacy.kxv);
    if (!m_file.writeAt(0, b.constData(), b.size()))
        throw KxvError(57, QStringLiteral("Device I/O error: ") + m_file.lastErrorText());
}

// Takes the current file position as the start of the frames. The caller must therefore have the
// file standing where the first frame goes.
void cls_VideoFile_handler::Write_KXV_header_len()
{
    m_Legacy.kxv.dataOffset = int32_t(m_file.position());
    Write_KXV_header();
}

// Writes the XML text with zeros behind it and then the fixed header with the new text length. A
// text that is too long ends in a message and a log entry, not in an exception, so the caller does
// not learn of it; a failed write throws.
void cls_VideoFile_handler::writeKxvXml()
{
    // A header written without an open having read the file's own first keeps its offsets.
    if (m_Legacy.kxv.dataOffset <= 0 && m_file.size() >= legacy::kxv1::kDataOffset) {
        uint8_t bytes[legacy::kxv1::kHeaderBytes];
        if (m_file.readAt(0, bytes, sizeof bytes))
            m_Legacy.kxv = legacy::kxv1::fromBytes(bytes);
    }
    // Lengths are counted in the bytes of the converted text from here on, since bytes are what
    // the file stores and what the next open reads.
    const QByteArray text = platform::toCp1252(header().XML_string());
    // The text and its padding must stay clear of "hdrend" and the frames: refuse, never cut.
    if (text.size() > legacy::kxv1::kMaxXmlLength ||
        (m_Legacy.kxv.dataOffset > 0 &&
         legacy::kxv1::kXmlPos + text.size() + legacy::kxv1::kXmlPadding > m_Legacy.kxv.dataOffset)) {
        message(QStringLiteral("The recording header is too long for this file and was not written!"));
        Write_Event_Log(QStringLiteral("KXV1 header too long, not written: ") + m_File_Name);
        return;
    }
    // The zeros and the text go out in one write, so what directly follows a shorter new text is
    // cleared of the earlier one.
    QByteArray block = text;
    block.append(legacy::kxv1::kXmlPadding, '\0');
    if (!m_file.writeAt(legacy::kxv1::kXmlPos, block.constData(), block.size()))
        throw KxvError(57, QStringLiteral("Device I/O error: ") + m_file.lastErrorText());
    // The length field follows the text, so the next open reads the whole of it.
    m_Legacy.kxv.xmlLength = int32_t(text.size());
    // Comes after the text: if the text write fails, the exception leaves the length in the file's
    // fixed header as it was.
    Write_KXV_header();
}

// Finishes the header area of a new file: it writes the end mark, stores where the frames start
// and leaves the file at that place, ready for the first frame.
void cls_VideoFile_handler::Add_Header_padding()
{
    static const char kEnd[] = "hdrend";
    // Six bytes are written, without the zero that ends the C string.
    if (!m_file.writeAt(legacy::kxv1::kHdrendPos, kEnd, 6))
        throw KxvError(57, QStringLiteral("Device I/O error: ") + m_file.lastErrorText());
    m_Legacy.kxv.dataOffset = legacy::kxv1::kDataOffset;
    Write_KXV_header();
    m_file.seek(legacy::kxv1::kDataOffset);
}

void cls_VideoFile_handler::Initiate_KXV_File()
{
    // The new header document is created before the state is reset and the recording chosen, so
    // that writeKxvXml has a text to write.
    clearHeaderObject();
    header().Create_Header();
    m_Legacy = videofile::LegacyState{};
    m_Legacy.dvContainer = true;
    m_Legacy.frameSize = legacy::kPalFrameBytes;
    chooseRecording(m_File_Name);
    // An unopened file ends the method with fileInitiated not set here.
    if (!File_open())
        return;
    try {
        // The order matters: the fixed header takes up the start of the file, writeKxvXml adds the
        // text and its length, and Add_Header_padding sets the data offset and moves to the first
        // frame. fileInitiated is set when all three have passed without an exception.
        Write_KXV_header();
        writeKxvXml();
        Add_Header_padding();
        m_Legacy.fileInitiated = true;
    } catch (const std::exception &e) {
        report(e, 0, kLocAppendDv, m_File_Name);
    }
}

// Adds one PAL-sized frame at the end of the recording. It opens the file if needed, checks the
// frame limit, writes, counts the frame in dvFramesAppended and looks at its timecode. The count
// in the header changes later, in closeKxv1. Errors are reported here and do not reach the caller.
void cls_VideoFile_handler::Append_DV_frame(const uint8_t *frame)
{
    videofile::LegacyState &L = m_Legacy;
    waitAsynchWrite(); // a frame still being written goes first
    try {
        if (!File_open()) {
            if (!m_file.open(m_File_Name, RawFile::Mode::ReadWrite))
                throw KxvError(videofile::detail::accessErrorNumber(m_file.lastError()), m_file.lastErrorText());
            // The header is needed for the stored frame count checked below; the file is then
            // moved to its end so that writing continues behind the last frame.
            Get_KXV_header();
            m_file.seek(m_file.size());
        } else if (m_file.position() < L.kxv.dataOffset || L.kxv.dataOffset <= 0) {
            // Opened for reading: new frames go behind the last one, never over the header.
            m_file.seek(m_file.size());
        }
        // The total is the count in the header plus the frames added since. With 32000 stored and
        // 767 added, the limit of 32767 is reached and the next frame is refused.
        const int32_t stored = readOr<int16_t>([&] { return header().G_Frames_no(); }, 0);
        // The header counts frames in 16 bits: the segment ends before the count would overflow.
        if (stored + L.dvFramesAppended >= legacy::kMaxFrames) {
            // Frames keep arriving after the limit, so the flag holds log entry and message to one
            // instead of one per frame.
            if (!m_Full_Reported) {
                m_Full_Reported = true;
                Write_Event_Log(QStringLiteral("Recording full (32767 frames), frames not stored: ") + m_File_Name);
                message(QStringLiteral("The recording holds 32767 frames, its limit. Further frames are not stored!"));
            }
            return;
        }
        if (!m_file.write(frame, legacy::kPalFrameBytes))
            throw KxvError(57, QStringLiteral("Device I/O error: ") + m_file.lastErrorText());
        // Counted after the write has succeeded, so a failed frame does not enter the count that
        // closeKxv1 stores.
        ++L.dvFramesAppended;
        DV_Timecode_module::DV_Header_Parse(frame);
        const int32_t n = DV_Timecode_module::DV_Timecode_Frames();
        // Frame numbers up to 10 are neither compared nor remembered. After 100, a 103 is traced
        // as "expected 101"; the frame is already stored by then, so a gap is noted and nothing is
        // rejected.
        if (n > 10) {
            if (n != L.lastTimecode + 1)
                Trace_Items("Expected DV frame ", L.lastTimecode + 1, "Received frame ", n);
            L.lastTimecode = n;
        }
    } catch (const std::exception &e) {
        report(e, 0, kLocAppendDv, m_File_Name);
    }
}

// Wraps Write_frame for callers that cannot take an exception: a failure is reported and the
// method returns normally.
void cls_VideoFile_handler::Write_DV_frame(const uint8_t *frame)
{
    try {
        Write_frame(frame);
    } catch (const std::exception &e) {
        report(e, 0, kLocWriteDv, m_File_Name);
    }
}

// Writes at the current file position, neither moving there first nor counting the frame.
// Append_DV_frame does its own positioning, writing and counting.
void cls_VideoFile_handler::Write_frame(const uint8_t *frame)
{
    if (!m_file.write(frame, legacy::kPalFrameBytes))
        throw KxvError(57, QStringLiteral("Device I/O error: ") + m_file.lastErrorText());
}

void cls_VideoFile_handler::closeKxv1()
{
    videofile::LegacyState &L = m_Legacy;
    // A write still running must end before the header is changed and written below.
    waitAsynchWrite();
    // Without added frames the header on disk stays untouched, which also covers files opened just
    // for viewing.
    if (L.dvFramesAppended <= 0)
        return;
    const int32_t stored = readOr<int16_t>([&] { return header().G_Frames_no(); }, 0);
    // 100 stored frames and 50 added ones give 150. The limit in Append_DV_frame keeps this sum
    // within 16 bits.
    header().Frames_no(videofile::detail::toInt16(int64_t(stored) + L.dvFramesAppended));
    // Set to 0 once the header object holds the new total, so a second call returns early and does
    // not add the same frames twice.
    L.dvFramesAppended = 0;
    writeKxvXml();
}

// Replaces the header content with a newly created one and writes it to the file at once. It also
// sets the golf flag for the whole program, not just for this recording.
void cls_VideoFile_handler::ReCreate_XML_header()
{
    header().Golfing(true);
    globals::g_Golf_Program = true;
    header().Create_Header();
    Write_XML_Header();
}

void cls_VideoFile_handler::Initiate_KX3_File()
{
    Trace_Items("*Initiate_KX3_File");
    m_Largest_JPG = 0;
    // The smallest size starts high and the largest at 0, so that the first real picture size can
    // replace both.
    m_Smallest_JPG = 999999;
    Create_KX3_header();
}

// Copies stream 1 of the open DV recording into a new .kx2 file with one stream. The source is
// read through Read_Frame, so afterwards the frame store holds the last frame read and no longer
// the one shown before. The result is true when header and frames were all written.
bool cls_VideoFile_handler::Convert_TO_KX2()
{
    if (!File_open() || !isLegacyDv() || m_Num_Frames <= 0)
        return false;
    if (m_Legacy.frameSize != legacy::kPalFrameBytes) {
        message(QStringLiteral("Only 50-field DV recordings convert to .kx2!"));
        return false;
    }
    // The suffix is replaced whatever its length (".dv" has two letters).
    const QString target = m_File_Name.left(m_File_Name.lastIndexOf(QLatin1Char('.')) + 1) + QStringLiteral("kx2");
    // Absolute paths are compared, so a relative and a full spelling of one file count as the
    // same. Without this the target would be opened over the recording still being read.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(m_File_Name).absoluteFilePath()) {
        message(QStringLiteral("The recording is already a .kx2 file!"));
        return false;
    }
    RawFile out;
    if (!out.open(target, RawFile::Mode::ReadWriteCreate)) {
        message(QStringLiteral("File: ") + target + QStringLiteral(" Open error! ") + kCrLf + out.lastErrorText());
        return false;
    }
    // A document of its own: the open recording's header stays as it is.
    Cls_XML_header doc;
    doc.Golfing(true);
    doc.Create_Header();
    doc.Streams_no(1);
    doc.Frames_no(videofile::detail::toInt16(m_Num_Frames));
    const QByteArray text = platform::toCp1252(doc.XML_string());
    if (text.size() > legacy::kxv1::kMaxXmlLength) {
        message(QStringLiteral("The recording header is too long for this file and was not written!"));
        return false;
    }
    legacy::kxv1::Header h;
    h.dataOffset = legacy::kxv1::kDataOffset;
    h.xmlLength = int32_t(text.size());
    // The whole area before the first frame is built in memory, zeros wherever nothing is placed:
    // fixed header at the start, text at kXmlPos, end mark at kHdrendPos. One write then stores
    // it.
    QByteArray head(legacy::kxv1::kDataOffset, '\0');
    const QByteArray hb = legacy::kxv1::toBytes(h);
    std::memcpy(head.data(), hb.constData(), size_t(hb.size()));
    std::memcpy(head.data() + legacy::kxv1::kXmlPos, text.constData(), size_t(text.size()));
    std::memcpy(head.data() + legacy::kxv1::kHdrendPos, "hdrend", 6);
    bool ok = out.writeAt(0, head.constData(), head.size());
    // Read_Frame puts the frame into the group buffer and Frame_address points to its start, which
    // is where stream 1 is taken from. The target position is computed for a file of one stream.
    // The first failed read or write ends the loop.
    for (int32_t n = 1; ok && n <= m_Num_Frames; ++n) {
        ok = Read_Frame(n, 1) &&
             out.writeAt(legacy::kxv1::framePosition(legacy::kxv1::kDataOffset, n, 1, 1), Frame_address(),
                         legacy::kPalFrameBytes);
    }
    out.close();
    if (!ok)
        message(QStringLiteral("File: ") + target + QStringLiteral(" was not completely written!"));
    return ok;
}

// ---------------------------------------------------------------- reading and display

bool cls_VideoFile_handler::Read_Frame(int32_t n, int16_t stream)
{
    // Frame numbers outside the recording are no error: with 100 frames, 0 reads frame 1 and 140
    // reads frame 100. False means that there is no open DV recording with frames, or that the
    // read itself failed.
    if (!File_open() || !isLegacyDv() || m_Num_Frames <= 0 || !m_Recording)
        return false;
    return m_Recording->readFrame(std::clamp(n, 1, m_Num_Frames), stream);
}

// Loads count bytes from file offset pos into the group buffer and makes n the frame in the store.
// Decoding and header parsing later work on this buffer through Frame_address.
bool cls_VideoFile_handler::readGroupAt(int64_t pos, int64_t count, int32_t n, bool mayUseMemory)
{
    videofile::LegacyState &L = m_Legacy;
    // Counts requests, including those served from memory and those that fail below.
    ++m_File_Reads;
    // The memory copy serves when the whole range lies inside it; a range reaching past its end is
    // read from the file instead.
    const bool fromMemory = mayUseMemory && L.inMemory && pos >= 0 && pos + count <= L.fileMemory.size();
    if (int64_t(L.group.size()) < count)
        return false;
    if (fromMemory)
        std::memcpy(L.group.data(), L.fileMemory.constData() + pos, size_t(count));
    else if (!m_file.readAt(pos, L.group.data(), count))
        return false;
    // Position and number change after a successful copy. They are set before the two calls below,
    // because Frame_address gives null while frameInStore is 0.
    L.framePos = pos;
    L.frameInStore = n;
    Do_Read_DV_extra_data();
    Get_Current_Trace_data(int16_t(n));
    return true;
}

// Null until a frame has been read. The pointer leads into the group buffer, so the next read
// replaces the bytes behind it, and a new open can make the pointer itself invalid.
const uint8_t *cls_VideoFile_handler::Frame_address() const
{
    return m_Legacy.frameInStore > 0 ? m_Legacy.group.data() : nullptr;
}

void cls_VideoFile_handler::Parse_DV_header()
{
    // Without a frame in the store the parser gets a null pointer together with length 0. The
    // results stay in DV_Timecode_module until the next parse by whatever method.
    DV_Timecode_module::DV_Header_Parse(Frame_address(), m_Legacy.frameInStore > 0 ? m_Legacy.frameSize : 0);
}

bool cls_VideoFile_handler::Decode_DV_frame()
{
    cDIBSection &frame = m_Painter.frame();
    // The bitmap is kept from frame to frame and created again when it is invalid or the picture
    // size has changed, as it can after Set_Multi_Stream_Size.
    if ((frame.Width() != m_Width || frame.Height() != m_Height || !frame.isValid()) &&
        !frame.Create(m_Width, m_Height))
        return false;
    // The whole DV picture, stretched when the picture size differs from the DV frame's own
    // (two streams side by side after Set_Multi_Stream_Size).
    if (m_Painter.decodeDvInto(m_Dv_Decoder, Frame_address(), m_Legacy.frameSize, frame, m_Decodes))
        return true;
    // A frame that cannot be decoded is replaced by the corrupted-frame picture, so the last good
    // picture does not stay on view under the new number.
    Trace_Items("*DV decode failed: ", m_Dv_Decoder.errorText(), " frame ", m_Legacy.frameInStore);
    drawCorruptedFrame();
    return false;
}

// Reads frame and decodes it for display, always from stream 1. Success is passed on through
// m_Sample_Valid and g_Read_Failure, as there is no return value.
void cls_VideoFile_handler::readFramePicture(int16_t frame)
{
    // Cleared first, so that the flag tells about this read and not about an earlier one.
    videofile::g_Read_Failure = false;
    const bool read = Read_Frame(frame, 1);
    if (!read)
        drawCorruptedFrame(); // nothing of an earlier frame is shown as this one
    const bool ok = read && Decode_DV_frame();
    if (!ok)
        videofile::g_Read_Failure = true;
    // Takes the number from the store, not from the argument, because Read_Frame limits it: a
    // request for frame 0 is recorded as frame 1.
    m_Current_Frame = m_Legacy.frameInStore;
    m_Last_Read_Frame = int16_t(m_Legacy.frameInStore);
    m_Sample_Valid = ok;
    // Fetched after decoding, since Decode_DV_frame may have created a new bitmap and the earlier
    // pointer would then lead to the old one.
    m_Deint_Pixels = m_Painter.frame().DIBSectionBitsPtr();
}

// ---------------------------------------------------------------- streams

void cls_VideoFile_handler::Read_Stream_Info()
{
    Trace_Items("*Read_Stream_Info");
    // Streams are numbered from 1 in the header and from 0 in streamTable, hence the s - 1 below.
    // openKxv1 has already limited the count; the check in the loop guards the table for other
    // callers.
    const int16_t count = m_Legacy.streams;
    try {
        for (int16_t s = 1; s <= count; ++s) {
            if (s > legacy::kMaxStreams)
                throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            videofile::StreamInfo &t = m_Legacy.streamTable[s - 1];
            const Cls_XML_header &h = header();
            // Each value has its own fallback, so one missing entry does not cost the stream its
            // other values.
            t.active = readOr<bool>([&] { return h.Stream_Active(s); }, false);
            t.rotated = readOr<bool>([&] { return h.Stream_rotated(s); }, false);
            t.cameraPos = readOr<int16_t>([&] { return h.Stream_CameraPos(s); }, 0);
            t.bottom = readOr<int16_t>([&] { return h.Selection_Rectangle(s, QStringLiteral("b")); }, 0);
            t.top = readOr<int16_t>([&] { return h.Selection_Rectangle(s, QStringLiteral("t")); }, 0);
            t.left = readOr<int16_t>([&] { return h.Selection_Rectangle(s, QStringLiteral("l")); }, 0);
            t.right = readOr<int16_t>([&] { return h.Selection_Rectangle(s, QStringLiteral("r")); }, 0);
            // A left edge of 100 and a right edge of 460 give a width of 360. Edges missing on
            // both sides give 0, which Set_Multi_Stream_Size turns into the full size when it is
            // the total.
            t.selWidth = int16_t(t.right - t.left);
            t.selHeight = int16_t(t.bottom - t.top);
        }
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, kLocStreamInfo, m_File_Name);
    }
}

// Works out the picture size from the camera positions and selections in streamTable, so
// Read_Stream_Info must have run. One active front stream gives its own selection, two are placed
// side by side, and other cases keep 720 * 576. On a bad camera position the error is reported and
// the size stays as it was.
void cls_VideoFile_handler::Set_Multi_Stream_Size()
{
    videofile::LegacyState &L = m_Legacy;
    L.frontCount = 0;
    L.pos3Active = false;
    std::fill(std::begin(L.posPresent), std::end(L.posPresent), false);
    std::fill(std::begin(L.posActive), std::end(L.posActive), false);
    try {
        const int16_t count = std::min<int16_t>(L.streams, legacy::kMaxStreams);
        for (int16_t s = 1; s <= count; ++s) {
            const videofile::StreamInfo &t = L.streamTable[s - 1];
            const int16_t own = t.cameraPos;
            if (own < 1)
                throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            // posPresent counts positions above 3 as position 1, while posActive keeps the real
            // position up to 6. An active stream at position 5 thus sets posPresent[0] and
            // posActive[4].
            const int16_t p = own > 3 ? int16_t(1) : own;
            L.posPresent[p - 1] = true;
            if (t.active) {
                if (own > 6)
                    throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
                L.posActive[own - 1] = true;
                // Positions 1 and 2 are the front ones that decide the picture size; position 3 is
                // noted separately and adds nothing to it.
                if (own == 1 || own == 2)
                    ++L.frontCount;
                if (own == 3)
                    L.pos3Active = true;
            }
        }
        int32_t w = 720, h = 576;
        if (L.frontCount == 1) {
            // stream_from_pos gives 0 when no stream has the position, so s must be tested before
            // s - 1 is used as an index.
            const int16_t s = stream_from_pos(1);
            if (L.posActive[0] && s > 0) {
                w = L.streamTable[s - 1].selWidth;
                h = L.streamTable[s - 1].selHeight;
            }
        } else if (L.frontCount == 2) {
            // Uses the first two table entries: selections of 360 * 576 and 300 * 500 give a
            // picture of 660 * 576.
            w = L.streamTable[0].selWidth + L.streamTable[1].selWidth;
            h = std::max(L.streamTable[0].selHeight, L.streamTable[1].selHeight);
        }
        // A width or height of 0 comes from missing selection values and would leave no bitmap to
        // draw in, so the full PAL measure replaces it.
        m_Width = int16_t(w == 0 ? 720 : w);
        m_Height = int16_t(h == 0 ? 576 : h);
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, kLocMultiSize, m_File_Name);
    }
}

// Returns the stream number counted from 1, or 0 when no stream has this position. If several
// streams share it, the last one wins.
int16_t cls_VideoFile_handler::stream_from_pos(int16_t pos) const
{
    int16_t found = 0;
    for (int16_t s = 1; s <= std::min<int16_t>(m_Legacy.streams, legacy::kMaxStreams); ++s)
        if (m_Legacy.streamTable[s - 1].cameraPos == pos)
            found = s;
    return found;
}

// ---------------------------------------------------------------- property text and synchronisation

QString cls_VideoFile_handler::Property_String()
{
    // The size is asked from the file system, not taken from m_Last_File_Length, so it includes
    // what was written since the open. A file of 1572864 bytes shows as 1.5.
    const int64_t length = QFileInfo(m_File_Name).size();
    const QString mb = oneDecimal(double(length) / 1048576.0);
    QString t = QStringLiteral("File name : ") + m_File_Name + kCrLf + QStringLiteral("File size= ") + mb +
                QStringLiteral(" mByte") + kCrLf;
    using Kind = videofile::RecordingKind;
    const auto dims = [&] { return QString::number(m_Width) + QStringLiteral(" * ") + QString::number(m_Height); };
    if (Is_Kind(Kind::PlainDv)) {
        t += QStringLiteral("Num frames = ") + QString::number(m_Num_Frames) + kCrLf +
             QStringLiteral("Dimensions w*h = ") + dims() + kCrLf + QStringLiteral("NTSC: ") +
             boolText(m_Legacy.ntsc) + kCrLf + QStringLiteral("Clip length = ") +
             oneDecimal(m_Legacy.clipLength / 1000.0) + QStringLiteral(" sec") + kCrLf;
    } else if (Is_Kind(Kind::AviDv)) {
        t += aviPropertyLines(length);
    } else if (Is_Kind(Kind::Kxv1)) {
        const bool rotated1 = readOr<bool>([&] { return header().Stream_rotated(1); }, false);
        t += QStringLiteral("Num frames = ") + QString::number(m_Num_Frames);
        if (m_Legacy.streams > 1)
            t += QStringLiteral("*") + QString::number(m_Legacy.streams);
        t += kCrLf + QStringLiteral("Num streams = ") + QString::number(m_Legacy.streams) + kCrLf +
             QStringLiteral("Clip length = ") + oneDecimal(m_Legacy.clipLength / 1000.0) + QStringLiteral(" sec") +
             kCrLf + QStringLiteral("Dimensions w*h = ") + dims();
        if (rotated1)
            t += QStringLiteral(" Rotated dimensions = ") + QString::number(m_Height) + QStringLiteral(" * ") +
                 QString::number(m_Width);
        t += kCrLf + QStringLiteral("NTSC: ") + boolText(m_Legacy.ntsc) + kCrLf;
        // The wide-screen answer comes from the header parsed last, so the frame in the store is
        // parsed again just before asking.
        if (is_DV()) {
            Parse_DV_header();
            t += QStringLiteral("Wide-screen = ") + boolText(DV_Timecode_module::DV_Wide_Screen()) + kCrLf;
        }
        // This exception is not caught here: a caller of Property_String must be ready for it.
        if (m_Mill_per_Frame <= 0)
            throw KxvError(11, QStringLiteral("Division by zero"));
        t += QStringLiteral("Rotated = ") + boolText(rotated1) + kCrLf + QStringLiteral("Fourcc = ") +
             globals::g_DV_Fourcc + kCrLf + QStringLiteral("Fps = ") + oneDecimal(1000.0 / m_Mill_per_Frame) + kCrLf;
        for (int16_t n = 1; n <= 3; ++n)
            t += QStringLiteral("Comment") + QString::number(n) + QStringLiteral("= ") + comment(n) + kCrLf;
        t += QStringLiteral("Subject name = ") + Subject_name() + kCrLf;
    } else if (Is_Kind(Kind::Kx3)) {
        Cls_XML_header &h = header();
        // Assigns instead of adding, so for this kind the file name and size lines built above are
        // replaced by its own list.
        t = QStringLiteral("File_size: ") + mb + QStringLiteral(" MB") + kCrLf + QStringLiteral("Progressive : ") +
            boolText(!readOr<bool>([&] { return h.RGB_interlaced(); }, false)) + kCrLf + QStringLiteral("Frames : ") +
            QString::number(readOr<int16_t>([&] { return h.G_Frames_no(); }, 0)) + kCrLf +
            QStringLiteral("Dimensions : ") + dims().remove(QLatin1Char(' ')) + kCrLf + QStringLiteral("Rotated : ") +
            boolText(RGB_Rotated()) + kCrLf + QStringLiteral("Fourcc : ") + m_RGB_Fourcc + kCrLf +
            QStringLiteral("Codec : ") + m_Codec_Name + kCrLf + QStringLiteral("Quality : ") +
            QString::number(m_JPEG_Quality) + kCrLf + QStringLiteral("Measured fps : ") +
            readOr<QString>([&] { return h.RGB_fps(); }, {}) + kCrLf + QStringLiteral("Phidget serial  : ") +
            h.Phidget_serial() + kCrLf + QStringLiteral("Comment : ") + comment(1);
    }
    // Applies to whichever kind has an XML header and adds to the text built so far. Values that
    // cannot be read show as 0 here.
    if (Has_XML_header()) {
        Cls_XML_header &h = header();
        t += QStringLiteral("Selection start/end = ") +
             QString::number(readOr<int32_t>([&] { return h.Selection_start(1); }, 0)) + QStringLiteral("/") +
             QString::number(readOr<int32_t>([&] { return h.Selection_end(1); }, 0)) + kCrLf +
             QStringLiteral("Special application =  ") + SpecApp() + kCrLf;
        // Compared in capitals, so "Golf" and "golf" both bring the two swing lines.
        if (SpecApp().toUpper() == QLatin1String("GOLF"))
            t += QStringLiteral("Swing top at =  ") + QString::number(readOr<int32_t>([&] { return h.Top_field(); }, 0)) +
                 kCrLf + QStringLiteral("Swing impact at =  ") +
                 QString::number(readOr<int32_t>([&] { return h.Impact_field(); }, 0)) + kCrLf;
        if (m_Legacy.streams == 2)
            t += QStringLiteral("Stream 2 offset =  ") +
                 QString::number(readOr<int16_t>([&] { return h.Offset_fields(2); }, 0)) + kCrLf;
    }
    return t;
}

QString cls_VideoFile_handler::aviPropertyLines(int64_t length)
{
    QString t = QStringLiteral("Num frames = ") + QString::number(aviOrNone().info.NumFrames()) + kCrLf +
                QStringLiteral("Dimensions w*h = ") + QString::number(m_Width) + QStringLiteral(" * ") +
                QString::number(m_Height) + kCrLf + QStringLiteral("NTSC: ") + boolText(m_Legacy.ntsc) + kCrLf +
                QStringLiteral("Fourcc = ") + aviOrNone().info.VideoCodec() + kCrLf;
    if (m_Mill_per_Frame > 0)
        t += QStringLiteral("Fps = ") + oneDecimal(1000.0 / m_Mill_per_Frame) + kCrLf;
    // The guard keeps a file without frames from a division by zero. 36000000 bytes in 250 frames
    // give 140.6, shown as 141.
    if (m_Num_Frames > 0)
        t += QStringLiteral("kByte/frame =   ") +
             QString::number(roundHalfEven(double(length) / double(m_Num_Frames) / 1024.0)) + kCrLf;
    return t + QStringLiteral("Has XML chunk = ") + boolText(Has_XML_header()) + kCrLf;
}

// Turns a time in ms into a field number counted from 1. With 20 ms fields, 0 ms gives 1 and 100
// ms gives 6. On an error it reports and returns 0, which is no field number.
int16_t cls_VideoFile_handler::Synch_time(float ms)
{
    try {
        if (m_Mill_per_Field <= 0)
            throw KxvError(11, QStringLiteral("Division by zero"));
        int64_t field = roundHalfEven(double(ms) / m_Mill_per_Field + 1.0);
        // baseFrame also counts from 1, hence the - 1: a base of 11 moves field 6 to 16, and a
        // base of 1 changes nothing.
        if (m_Legacy.baseFrame > 0)
            field += m_Legacy.baseFrame - 1;
        return videofile::detail::toInt16(field);
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, kLocSynchTime, m_File_Name);
        return 0;
    }
}

// Gives the share of the field count without adding 1, unlike Synch_time: 50 percent of 500 fields
// is 250, and 0 percent is 0.
int32_t cls_VideoFile_handler::Synch_percentage(int16_t percent)
{
    try {
        return roundHalfEven(double(percent) * m_Num_Fields / 100.0);
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, kLocSynchPct, m_File_Name);
        return 0;
    }
}

// Moves a model's frame number by the video offset and keeps it inside the recording: offset 5 and
// frame 10 give 15, offset -20 and frame 10 give 1.
int16_t cls_VideoFile_handler::Synch_model(int16_t modelFrame)
{
    const int32_t n = videofile::detail::toInt16(int32_t(m_Video_Offset) + modelFrame);
    // The inner max keeps the upper bound at 1 or more, because std::clamp needs a lower bound
    // that is not above the upper one, even with no frames.
    return int16_t(std::clamp(n, 1, std::max(1, m_Num_Frames)));
}
