// Older-format counts, times and texts of the video file object: DV time codes, the
// frame held, camera positions, rotation and selection of the streams.
#include "videofile/cls_videofile_handler.h"

#include "common/error_trap.h"

#include "header/cls_xml_header.h"
#include "legacy/dv_timecode.h"
#include "legacy/legacy_formats.h"
#include "videofile/handler_helpers.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

// Older-format values are answered from the parsed legacy data, with the XML header as the other
// source for selection limits. The getters give a loaded .sdv record priority, and setSelection
// either patches that record and rewrites it or hands the value to the XML header. Timecode_string
// calls Parse_DV_header before it collects texts from the DV time code module. The other members
// write out the held DV frame, give access to the headers and look for the DV data in a file.
int16_t cls_VideoFile_handler::eff_frameno() const { return videofile::detail::toInt16(m_Older.effFrame); }

int16_t cls_VideoFile_handler::num_Fields_Gross() const
{
    // Two fields per frame, or zero while no legacy frame size is known. The product is formed in
    // 64 bits, so doubling cannot overflow before toInt16 narrows it: 1500 frames give 3000.
    return m_Legacy.frameSize > 0 ? videofile::detail::toInt16(2 * int64_t(m_Num_Frames)) : int16_t(0);
}

int16_t cls_VideoFile_handler::DV_data_hours() const { return DV_Timecode_module::DV_Rec_Hours(); }

int16_t cls_VideoFile_handler::DV_data_minutes() const { return DV_Timecode_module::DV_Rec_Minutes(); }

QString cls_VideoFile_handler::Timecode_string()
{
    // Parsing comes first, because the DV functions below take no arguments and depend on what
    // their module holds.
    Parse_DV_header();
    namespace dv = DV_Timecode_module;
    const QString crlf = QStringLiteral("\r\n");
    return crlf + QStringLiteral("Rec. date ") + dv::DV_Rec_DateTime_Text() + crlf + QStringLiteral("Timecode: ") +
           dv::DV_Timecode_Text() + crlf + QStringLiteral("Shutterspeed ") + dv::DV_Shutter_Text() + crlf +
           dv::DV_WB_Text() + crlf + QStringLiteral("Iris = ") + dv::DV_Iris_Text() + crlf +
           QStringLiteral("AE mode = ") + dv::DV_AE_Mode_Text() + crlf + QStringLiteral("AGC = ") +
           dv::DV_Gain_Text() + crlf + QStringLiteral("Focal length = ") + dv::DV_Camera2_Value1() + crlf +
           QStringLiteral("Zoom = ") + dv::DV_Camera2_Value2();
}

QString cls_VideoFile_handler::Timestamp_string() const
{
    // The older formats' frame time stamp: no reader of this program sets one.
    constexpr int32_t olderFrameTimestamp = 0;
    return QStringLiteral("\r\nDV frame timestamp = ") + QString::number(olderFrameTimestamp);
}

bool cls_VideoFile_handler::xWrite_DV_frame(const QString &path)
{
    const uint8_t *frame = Frame_address();
    if (!frame || m_Legacy.frameSize <= 0)
        return false;
    QFile out(path.isEmpty() ? QDir(QDir::tempPath()).filePath(QStringLiteral("dv_frame.dv")) : path);
    if (!out.open(QIODevice::ReadWrite))
        return false;
    // The frame size is capped by the size of the group buffer, and a short write counts as
    // failure.
    const qint64 size = std::min<qint64>(m_Legacy.frameSize, qint64(m_Legacy.group.size()));
    return out.write(reinterpret_cast<const char *>(frame), size) == size;
}

int16_t cls_VideoFile_handler::Camera_pos(int16_t stream) { return header().Stream_CameraPos(stream); }

void cls_VideoFile_handler::setCamera_pos(int16_t stream, int16_t position)
{
    header().Stream_CameraPos(stream, position);
}

bool cls_VideoFile_handler::Stream_rotated(int16_t stream) { return header().Stream_rotated(stream); }

void cls_VideoFile_handler::setStream_rotated(int16_t stream, bool on)
{
    header().Stream_rotated(stream, on);
    Write_XML_Header();
}

namespace {
// A KxvError from the header is turned into 0, the same answer the getters give when there is no
// XML header.
int32_t headerSelection(Cls_XML_header &h, bool end)
{
    try {
        return end ? h.Selection_end(1) : h.Selection_start(1);
    } catch (const KxvError &) {
        return 0;
    }
}
} // namespace

int32_t cls_VideoFile_handler::Selection_start()
{
    if (!m_Legacy.sdvRecord.isEmpty())
        return m_Legacy.sdv.selectionStart;
    return Has_XML_header() ? headerSelection(header(), false) : 0;
}

int32_t cls_VideoFile_handler::Selection_end()
{
    if (!m_Legacy.sdvRecord.isEmpty())
        return m_Legacy.sdv.selectionEnd;
    return Has_XML_header() ? headerSelection(header(), true) : 0;
}

void cls_VideoFile_handler::setSelection_start(int32_t field) { setSelection(false, field); }

void cls_VideoFile_handler::setSelection_end(int32_t field) { setSelection(true, field); }

void cls_VideoFile_handler::setSelection(bool end, int32_t field)
{
    // The record must reach past the two bytes of the end value before a limit is patched. The
    // value is narrowed to 16 bits, kept in the parsed copy and stored little-endian in the raw
    // record, so that the getters and the rewritten header agree.
    if (m_Legacy.sdvRecord.size() >= legacy::sdv::kSelectionEndAt + 2) {
        int16_t &kept = end ? m_Legacy.sdv.selectionEnd : m_Legacy.sdv.selectionStart;
        kept = videofile::detail::toInt16(field);
        const int32_t at = end ? legacy::sdv::kSelectionEndAt : legacy::sdv::kSelectionStartAt;
        qToLittleEndian<qint16>(kept, m_Legacy.sdvRecord.data() + at);
        Rewrite_DV_header();
    } else if (end) {
        // The header takes the full 32-bit value, under the same index 1 that headerSelection
        // reads.
        header().Selection_end(1, field);
    } else {
        header().Selection_start(1, field);
    }
}

// ---------------------------------------------------------------- header access

const uint8_t *cls_VideoFile_handler::KXV_header_addr()
{
    // The bytes are kept in a member so that the returned pointer outlives this call. The next
    // call replaces them, so an old pointer must not be held across it.
    m_KXV_Header_Copy = legacy::kxv1::toBytes(m_Legacy.kxv);
    return reinterpret_cast<const uint8_t *>(m_KXV_Header_Copy.constData());
}

QString cls_VideoFile_handler::XML_Header_string() { return header().XML_string(); }

void cls_VideoFile_handler::setXML_Header_string(const QString &text) { header().XML_string(text); }

bool cls_VideoFile_handler::find_DV_offset(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // At most kOffsetScan bytes are searched, through a separate file object, so m_file keeps its
    // position. m_Legacy.dvOffset changes only when an offset is found.
    const QByteArray head = in.read(legacy::plain_dv::kOffsetScan);
    const auto offset = legacy::plain_dv::dvOffset(reinterpret_cast<const uint8_t *>(head.constData()),
                                                   int32_t(head.size()));
    if (!offset)
        return false;
    m_Legacy.dvOffset = *offset;
    return true;
}

bool cls_VideoFile_handler::has_Base_Time() const
{
    // Set before the trapped code runs, so an error inside it leaves the answer false.
    bool has = false;
    Run_Trapped("has_Base_Time of Class Module cls_AVI_handler", [&] { has = m_Older.m_Base_Time > 0; });
    return has;
}
