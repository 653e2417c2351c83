// Further members of the video file object: file dates, the record to write,
// record-size measuring, AVI data streams and channel names, and the stream-block values.
#include "videofile/cls_videofile_handler.h"

#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/kxv_error.h"
#include "common/trace.h"
#include "header/cls_xml_header.h"
#include "legacy/dv_timecode.h"
#include "platform/cp1252.h"
#include "videofile/handler_helpers.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int32_t kChannelNameLength = 40;
constexpr int32_t kMeasureSpan = 1000000;
constexpr int32_t kTextChunkSkip = 12; // header and length word before a data chunk's text

// Turns a missing file into a KxvError, which the date methods let through to their callers
// instead of returning an empty date.
QFileInfo existingFile(const QString &name)
{
    const QFileInfo info(name);
    if (!info.exists())
        throw KxvError(kxv_err::FileNotFound, QStringLiteral("File not found"));
    return info;
}

QString dateText(const QDateTime &t) { return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
} // namespace

// ---------------------------------------------------------------- file

QString cls_VideoFile_handler::DateCreated() const
{
    const QFileInfo info = existingFile(m_File_Name);
    // Not every file system keeps a creation time: the status change time stands in.
    const QDateTime born = info.birthTime();
    return dateText(born.isValid() ? born : info.metadataChangeTime());
}

QString cls_VideoFile_handler::DateLastModified() const { return dateText(existingFile(m_File_Name).lastModified()); }

// Positions run from 1 to 6 and anything else throws. A result of 0 means that no stream is at
// that position, as Set_stream_active also reads it.
int16_t cls_VideoFile_handler::Pos_In_File(int16_t n) const
{
    if (n < 1 || n > 6)
        throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return stream_from_pos(n);
}

// Accepts 0 up to legacy::kMaxStreams and throws before changing anything. Only the value in
// memory is set; Num_write_streams also passes it to the header.
void cls_VideoFile_handler::Force_num_Streams(int16_t n)
{
    if (n < 0 || n > legacy::kMaxStreams)
        throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    m_Legacy.streams = n;
}

// ---------------------------------------------------------------- the record to write

void cls_VideoFile_handler::Initialize_RGB_sample(int32_t size)
{
    // Checked before anything is resized, so a refused size leaves the present record and buffer
    // as they were.
    if (size < 1 || size > kWorkBufferCapacity)
        throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    sizeRecordBuffer(size);
    m_Record = kx3::SampleRecord{};
    // Set before size() and head() are called, so that the allocation and the head bytes describe
    // a record with this buffer size.
    m_Record.bufferSize = size;
    m_RGB_Sample.assign(size_t(m_Record.size()), 0);
    const kx3::SampleRecord::Head head = m_Record.head();
    std::copy(head.begin(), head.end(), m_RGB_Sample.begin());
    // The closing marker follows the full picture buffer, not the end of a particular picture, so
    // its place stays fixed for every frame stored in this record.
    std::memcpy(m_RGB_Sample.data() + kx3::kBufferOffset + size, "RGBF", 4);
}

// Fills the prepared record with one frame. Initialize_RGB_sample must have run first, since an
// empty m_RGB_Sample is refused. A refusal happens before any byte or field changes.
bool cls_VideoFile_handler::Setup_RGB_sample(int32_t captureLocal, int32_t captureMill, const uint8_t *frame,
                                             int32_t size, int16_t quality, int16_t width, int16_t height,
                                             int32_t frameEvents)
{
    // The room for a picture is the buffer without the fixed overhead of a record. The subtraction
    // is signed, so a buffer that is too small gives a negative capacity and fails the size test.
    const int64_t capacity = int64_t(m_RGB_Sample.size()) - kx3::kRecordOverhead;
    if (size < 0 || size > capacity || m_RGB_Sample.empty() || (size > 0 && !frame))
        return false;
    kx3::SampleRecord r;
    r.sample.headerLength = kx3::kSampleHeaderSize;
    r.sample.captureLocal = captureLocal;
    r.sample.captureMill = captureMill;
    r.sample.quality = quality;
    r.sample.width = width;
    r.sample.height = height;
    r.sample.jpegLength = size;
    r.sample.frameEvents = frameEvents;
    // bufferSize stays at the full capacity while jpegLength holds the real size. A 32000-byte
    // picture in a 50000-byte buffer keeps the record length unchanged, and the 18000 bytes behind
    // it are not rewritten; a reader must go by jpegLength.
    r.bufferSize = int32_t(capacity);
    const kx3::SampleRecord::Head head = r.head();
    std::copy(head.begin(), head.end(), m_RGB_Sample.begin());
    if (size > 0)
        std::memcpy(m_RGB_Sample.data() + kx3::kBufferOffset, frame, size_t(size));
    m_Record = r;
    return true;
}

// ---------------------------------------------------------------- opening and reading

void cls_VideoFile_handler::Find_RGB_Sample_Size()
{
    if (!File_open())
        return;
    try {
        m_Samplesize_Error = false;
        const int64_t length = m_file.size();
        // At most the first 1000000 bytes are searched, or the whole file if it is shorter. Both
        // markers must lie inside this span for a size to be found.
        std::vector<uint8_t> head(size_t(std::clamp<int64_t>(length, 0, kMeasureSpan)));
        if (head.empty() || !m_file.readAt(0, head.data(), int64_t(head.size())))
            return;
        const auto find = [&](size_t from) -> int64_t {
            // Adding 4 to i, rather than subtracting 4 from the size, keeps the unsigned
            // comparison correct for spans shorter than a marker.
            for (size_t i = from; i + 4 <= head.size(); ++i)
                if (kx3::hasMarker(head.data() + i, "RGBS"))
                    return int64_t(i);
            return -1;
        };
        const int64_t p1 = find(0);
        // The second search starts just past the first marker, so the same one is not found twice.
        const int64_t p2 = p1 < 0 ? -1 : find(size_t(p1) + 4);
        // Fewer than two records in the span: nothing to measure.
        if (p2 < 0)
            return;
        // The distance between two neighbouring markers is one whole record. Markers at 2048 and
        // 52048 give 50000 bytes.
        m_Actual_Sample_Size = int32_t(p2 - p1);
        m_Last_File_Length = length;
        // Whatever precedes the first record is left out of the count. With a file of 502048
        // bytes, (502048 - 2048) / 50000 gives 10 frames; rounding absorbs a last record that is
        // slightly short or long.
        m_Calculated_Frames = videofile::detail::toInt16(
            int64_t(std::nearbyint(double(length - p1) / double(m_Actual_Sample_Size))));
        // The measured size is kept even when it differs from the header's; the flag only reports
        // the difference.
        m_Samplesize_Error = m_Actual_Sample_Size != m_Header_Sample_Size;
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, QStringLiteral("Find_RGB_Sample_Size of Sub cls_VideoFile_handler"), m_File_Name);
    }
}

// Leaves the file positioned just behind the header. With no XML length known, the position does
// not move.
void cls_VideoFile_handler::Position_after_XML_header()
{
    // The XML text of a .kx1/.kx2 header and its zero padding.
    if (m_Legacy.kxv.xmlLength > 0)
        m_file.seek(legacy::kxv1::kXmlPos + m_Legacy.kxv.xmlLength + legacy::kxv1::kXmlPadding);
}

void cls_VideoFile_handler::Read_All_RGB_Frames()
{
    for (int32_t n = 1; n <= m_Num_RGB_Frames; ++n)
        Read_RGB_sample(int16_t(n), true);
}

bool cls_VideoFile_handler::Read_RGB_Headers()
{
    Trace_Items("Read_RGB_Headers start");
    // File_open() is tested first, so the headers are not read from a closed file.
    const bool ok = File_open() && Read_KX3_Headers();
    Trace_Items("Read_RGB_Headers end");
    return ok;
}

int32_t cls_VideoFile_handler::RGB_startmill() { return header().Start_PC_mill(1); }

// ---------------------------------------------------------------- display

void cls_VideoFile_handler::Set_Field_Pixel(int32_t x, int32_t y, uint32_t colour)
{
    if (m_Nothing_Shown || !File_open())
        return;
    m_Painter.setShownPixel(m_Field_To_Show == 99, x, y, colour);
}

// ---------------------------------------------------------------- AVI data streams and channel names

QByteArray cls_VideoFile_handler::Get_Text_buffer(int32_t entry)
{
    const videofile::AviFileState &avi = aviOrNone();
    if (!File_open() || entry < 1 || entry > int32_t(avi.index.text.size()))
        return {};
    const avi_chunks::IndexEntry &e = avi.index.text[size_t(entry - 1)];
    const int64_t pos = int64_t(e.dwChunkOffset) + avi.info.MovieOffset();
    // The index comes from the file, so its range is compared with the real file size before any
    // memory is allocated for it.
    if (e.dwChunkLength <= 0 || pos < 0 || pos + e.dwChunkLength > m_file.size())
        return {};
    QByteArray bytes(e.dwChunkLength, '\0');
    if (!m_file.readAt(pos, bytes.data(), bytes.size()))
        return {};
    return bytes;
}

// Writes into the text chunk of the frame now in store, so that frame must be read before the
// call. With no frame in store the number is 0 and the call returns false.
bool cls_VideoFile_handler::Put_Text_buffer(const QByteArray &data)
{
    const videofile::AviFileState &avi = aviOrNone();
    if (!File_open() || avi.index.text.empty() || data.isEmpty())
        return false;
    const int32_t frame = m_Legacy.frameInStore;
    if (frame < 1 || frame > int32_t(avi.index.text.size()))
        return false;
    const avi_chunks::IndexEntry &e = avi.index.text[size_t(frame - 1)];
    const int64_t pos = int64_t(e.dwChunkOffset) + avi.info.MovieOffset();
    // The text shares the chunk with the 12 bytes skipped before it: a chunk length of 512 takes
    // at most 500 bytes of text. A longer text is refused whole, not cut.
    if (int64_t(e.dwChunkLength) < int64_t(data.size()) + kTextChunkSkip || pos + e.dwChunkLength > m_file.size()) {
        message(QStringLiteral("Text buffer overflow at rewrite!"));
        return false;
    }
    return m_file.writeAt(pos + kTextChunkSkip, data.constData(), data.size());
}

// Finds and reads one fixed 40-byte name field, and hands its file position back through pos so
// that Write_channel_name can write to the same place. An empty result means failure; a blank name
// still comes back as 40 bytes.
QByteArray cls_VideoFile_handler::dataChannelField(int16_t channel, int64_t &pos)
{
    const avi_chunks::Positions &positions = aviOrNone().positions;
    const int64_t vxa3 = positions.vxa[2]; // the "VXA3" chunk holds the channel names
    if (!File_open() || !positions.found(vxa3) || channel < 1)
        return {};
    // Channels count from 1, and 8 skips the chunk's identifier and length. Channel 1 starts at
    // vxa3 + 8 and channel 3 at vxa3 + 88.
    pos = vxa3 + 8 + int64_t(kChannelNameLength) * (channel - 1);
    if (pos + kChannelNameLength > m_file.size())
        return {};
    QByteArray field(kChannelNameLength, ' ');
    if (!m_file.readAt(pos, field.data(), field.size()))
        return {};
    return field;
}

QString cls_VideoFile_handler::Data_Channel_Name(int16_t channel)
{
    int64_t pos = 0;
    const QByteArray field = dataChannelField(channel, pos);
    if (field.isEmpty())
        return {};
    QString name = platform::fromCp1252(field);
    // Names are stored padded with blanks. A field of blanks alone ends as an empty name, the same
    // result as a channel that cannot be read.
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

void cls_VideoFile_handler::Write_channel_name(int16_t channel, const QString &name)
{
    int64_t pos = 0;
    // Only a channel whose field is wholly in the file is written.
    if (dataChannelField(channel, pos).isEmpty())
        return;
    QByteArray field = platform::toCp1252(name.left(kChannelNameLength));
    // Padding to the full width overwrites what is left of a longer earlier name: "Force" is
    // followed by 35 blanks.
    field.append(kChannelNameLength - field.size(), ' ');
    m_file.writeAt(pos, field.constData(), field.size());
}

// ---------------------------------------------------------------- older-format bookkeeping

void cls_VideoFile_handler::Calculate_Number_of_Fields()
{
    // Refreshes the stream information before the selection and the frame count are used below.
    Read_Stream_Info();
    // A selection value that the header cannot supply counts as 0, meaning no limit on that side,
    // so a KxvError does not stop the count. The end is treated the same way.
    const int32_t start = [&] {
        try {
            return header().Selection_start(1);
        } catch (const KxvError &) {
            return 0;
        }
    }();
    const int32_t end = [&] {
        try {
            return header().Selection_end(1);
        } catch (const KxvError &) {
            return 0;
        }
    }();
    // Counted from the file's own fields, so a second call does not lower the count again.
    const int64_t all = 2 * int64_t(m_Num_Frames);
    // An end of 0 means up to the last field. For 100 frames with start 20, no end gives 200 - 20
    // = 180 fields, and an end of 120 gives 100.
    m_Num_Fields = videofile::detail::toInt16(end == 0 ? all - start : int64_t(end) - start);
}

// Forgets which frame is loaded without freeing its data. With frameInStore at 0, Wide_Screen
// reads frame 1 again and Put_Text_buffer refuses to write.
void cls_VideoFile_handler::Clear_in_Store()
{
    m_Legacy.frameInStore = 0;
    m_Last_Read_Frame = 0;
    m_Reduced_Only_Frame = 0;
}

bool cls_VideoFile_handler::Wide_Screen()
{
    if (!is_DV())
        return false;
    // Any frame already in store will do; only when there is none is frame 1 read, which then
    // becomes the current frame.
    if (m_Legacy.frameInStore <= 0 && !Read_Frame(1, 1))
        return false;
    // The answer comes from the DV_Timecode_module, not from this object, so the current frame's
    // header is parsed just before asking.
    Parse_DV_header();
    return DV_Timecode_module::DV_Wide_Screen();
}

int16_t cls_VideoFile_handler::Impact_Time()
{
    return videofile::detail::toInt16(int64_t(impact_pos()) * mill_per_Frame());
}

// ---------------------------------------------------------------- stream blocks

void cls_VideoFile_handler::Set_stream_active(int16_t pos, bool on)
{
    const int16_t stream = stream_from_pos(pos);
    // A position without a stream is ignored, and the header is not rewritten.
    if (stream == 0)
        return;
    header().Stream_Active(stream, on);
    Write_XML_Header();
}

bool cls_VideoFile_handler::pos_Active(int16_t pos) { return header().Stream_Active(stream_from_pos(pos)); }

int16_t cls_VideoFile_handler::Active_Streams()
{
    int16_t count = 0;
    const int16_t streams = header().Streams_no();
    // Streams are numbered from 1, and only those within the header's own stream count are asked.
    for (int16_t s = 1; s <= streams; ++s)
        count = int16_t(count + (header().Stream_Active(s) ? 1 : 0));
    return count;
}

// Stores the current field, not a frame number, as the selection start. The header is written
// before the recount because the recount begins by reading the stream information.
void cls_VideoFile_handler::Set_Start_frame()
{
    header().Selection_start(1, m_Current_Field);
    Write_XML_Header();
    Calculate_Number_of_Fields();
}

void cls_VideoFile_handler::Set_End_frame()
{
    header().Selection_end(1, m_Current_Field);
    Write_XML_Header();
    Calculate_Number_of_Fields();
}

void cls_VideoFile_handler::Clear_Start_Frame()
{
    header().Selection_start(1, 0);
    Write_XML_Header();
    Calculate_Number_of_Fields();
}

// Stores 0 as the end, which the recount takes as running to the last field of the file.
void cls_VideoFile_handler::Clear_End_Frame()
{
    header().Selection_end(1, 0);
    Write_XML_Header();
    Calculate_Number_of_Fields();
}

// The arguments come in the order bottom, left, right, top. All four have the same type, so a
// mix-up compiles without complaint. The header is written once, after all four sides are set.
void cls_VideoFile_handler::Set_Selrect_stream1(int16_t bottom, int16_t left, int16_t right, int16_t top)
{
    Cls_XML_header &h = header();
    h.Selection_Rectangle(1, QStringLiteral("b"), bottom);
    h.Selection_Rectangle(1, QStringLiteral("t"), top);
    h.Selection_Rectangle(1, QStringLiteral("l"), left);
    h.Selection_Rectangle(1, QStringLiteral("r"), right);
    Write_XML_Header();
}

QString cls_VideoFile_handler::Camera_ID(int16_t stream)
{
    // Streams outside 1 to 3 give an empty name without asking the header.
    if (stream < 1 || stream > 3)
        return {};
    return header().Camera_ID(stream);
}

// Does not call Write_XML_Header itself, unlike the selection setters above.
void cls_VideoFile_handler::setCamera_ID(int16_t stream, const QString &id) { header().Camera_ID(stream, id); }

// This and the three model getters below read the values of stream 1, whichever stream is being
// shown.
float cls_VideoFile_handler::model_size_factor() { return float(header().model_size_factor(1)); }
int16_t cls_VideoFile_handler::model_X_offset() { return header().model_X_offset(1); }
int16_t cls_VideoFile_handler::model_Y_offset() { return header().model_Y_offset(1); }
QString cls_VideoFile_handler::Model_FileName() { return header().Model_FileName(1); }
