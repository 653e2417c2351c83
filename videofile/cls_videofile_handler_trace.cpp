// Trace points kept in an 88-byte "KXTD" block inside each DV frame, and the
// trace channels' line attributes kept in the recording's header.
#include "videofile/cls_videofile_handler.h"

#include "common/kxv_error.h"
#include "header/cls_xml_header.h"
#include "videofile/kx3_format.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int16_t kTraceChannels = 10;
constexpr int16_t kTraceBlockValue = 87;

constexpr int32_t kTraceArrayFrames = 50;

[[noreturn]] void subscriptError() { throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range")); }

void checkChannel(int16_t channel)
{
    if (channel < 1 || channel > kTraceChannels)
        subscriptError();
}

int32_t xOffset(int16_t channel, int32_t field) { return 4 * channel + 2 * field + 2; }
int32_t yOffset(int16_t channel, int32_t field) { return 4 * channel + 2 * field + 42; }
} // namespace

// ---------------------------------------------------------------- channel attributes

QString cls_VideoFile_handler::Trace_Name(int16_t channel) { return header().Trace_Name(channel); }

void cls_VideoFile_handler::setTrace_Name(int16_t channel, const QString &name)
{
    header().Trace_Name(channel, name);
    Write_XML_Header();
}

int32_t cls_VideoFile_handler::Trace_Color(int16_t channel)
{
    bool ok = false;
    const int32_t colour = header().Trace_Color(channel).trimmed().toInt(&ok);
    return ok ? colour : 0;
}

void cls_VideoFile_handler::setTrace_Color(int16_t channel, int32_t colour)
{
    header().Trace_Color(channel, QString::number(colour));
    Write_XML_Header();
}

bool cls_VideoFile_handler::Trace_Bezier(int16_t channel) { return header().Trace_Bezier(channel); }

void cls_VideoFile_handler::setTrace_Bezier(int16_t channel, bool on)
{
    header().Trace_Bezier(channel, on);
    Write_XML_Header();
}

int16_t cls_VideoFile_handler::Trace_Thickness(int16_t channel) { return header().Trace_Thickness(channel); }

void cls_VideoFile_handler::setTrace_Thickness(int16_t channel, int16_t thickness)
{
    header().Trace_Thickness(channel, thickness);
    Write_XML_Header();
}

// ---------------------------------------------------------------- points of the frame on display

int16_t cls_VideoFile_handler::Trace_X(int16_t channel) const
{
    checkChannel(channel);
    if (m_Field_To_Show != 1 && m_Field_To_Show != 2)
        subscriptError();
    return kx3::getLe16(m_Trace_Current.data() + xOffset(channel, m_Field_To_Show));
}

int16_t cls_VideoFile_handler::Trace_Y(int16_t channel) const
{
    checkChannel(channel);
    if (m_Field_To_Show != 1 && m_Field_To_Show != 2)
        subscriptError();
    return kx3::getLe16(m_Trace_Current.data() + yOffset(channel, m_Field_To_Show));
}

uint8_t *cls_VideoFile_handler::traceBlockOfFrame()
{
    // The block sits in the first frame of what was read (a .sdv group holds one per stream).
    if (m_Legacy.frameInStore <= 0 || m_Legacy.group.size() < size_t(kTraceBlockAt + kTraceBlockSize))
        return nullptr;
    return m_Legacy.group.data() + kTraceBlockAt;
}

void cls_VideoFile_handler::Update_Trace_Data(int16_t channel, int16_t x, int16_t y)
{
    checkChannel(channel);
    if (m_Field_To_Show != 1 && m_Field_To_Show != 2)
        subscriptError();
    uint8_t *block = traceBlockOfFrame();
    if (!block)
        subscriptError(); // no frame read: nothing to put the point into
    std::memcpy(m_Trace_Current.data(), "KXTD", 4);
    kx3::putLe16(m_Trace_Current.data() + 4, kTraceBlockValue);
    kx3::putLe16(m_Trace_Current.data() + xOffset(channel, m_Field_To_Show), x);
    kx3::putLe16(m_Trace_Current.data() + yOffset(channel, m_Field_To_Show), y);
    std::memcpy(block, m_Trace_Current.data(), m_Trace_Current.size());
    Rewrite_DV_frame();
}

void cls_VideoFile_handler::Clear_Trace_Data()
{
    uint8_t *block = traceBlockOfFrame();
    if (!block)
        subscriptError();
    std::memset(m_Trace_Current.data() + 8, 0, m_Trace_Current.size() - 8);
    std::memcpy(block, m_Trace_Current.data(), m_Trace_Current.size());
    Rewrite_DV_frame();
}

void cls_VideoFile_handler::Clear_all_Traces()
{
    for (int32_t n = 1; n <= m_Num_Frames; ++n)
        if (Read_Frame(n, 1))
            Clear_Trace_Data();
}

bool cls_VideoFile_handler::Rewrite_DV_frame()
{
    // A KXV1 frame group goes back at its frame position, the chunk of DV in AVI where it was read.
    const bool writable = Is_Kind(videofile::RecordingKind::Kxv1) || Is_Kind(videofile::RecordingKind::AviDv);
    if (!writable || !File_open() || m_Read_only || m_Legacy.frameInStore <= 0)
        return false;
    if (m_Legacy.framePos < 0 || m_Legacy.frameSize <= 0 || size_t(m_Legacy.frameSize) > m_Legacy.group.size() ||
        m_Legacy.framePos + m_Legacy.frameSize > m_file.size())
        return false;
    if (!m_file.writeAt(m_Legacy.framePos, m_Legacy.group.data(), m_Legacy.frameSize))
        throw KxvError(57, QStringLiteral("Device I/O error: ") + m_file.lastErrorText());
    return true;
}

// ---------------------------------------------------------------- reading points

void cls_VideoFile_handler::Read_Trace_Data()
{
    // A frame without the block holds picture data there, not points.
    const uint8_t *block = traceBlockOfFrame();
    if (block && kx3::hasMarker(block, "KXTD"))
        std::memcpy(m_Trace_Read.data(), block, m_Trace_Read.size());
    else
        m_Trace_Read.fill(0);
}

void cls_VideoFile_handler::Read_Trace_Array()
{
    if (!File_open())
        return;
    m_Trace_Array.assign(size_t(std::max(0, m_Num_Frames)), TraceRecord{});
    // Every frame of the file is read, so each frame's points can follow it on display.
    for (int32_t n = 1; n <= m_Num_Frames; ++n) {
        if (!Read_Frame(n, 1))
            continue;
        Read_Trace_Data();
        m_Trace_Array[size_t(n - 1)] = m_Trace_Read;
    }
    // The collection covers at least the first 50 frames: a shorter file has them all filled
    // and is then refused, as a frame past its end.
    if (m_Num_Frames < kTraceArrayFrames)
        subscriptError();
}

void cls_VideoFile_handler::Get_Current_Trace_data(int16_t frame)
{
    if (frame >= 1 && size_t(frame) <= m_Trace_Array.size())
        m_Trace_Current = m_Trace_Array[size_t(frame - 1)];
}

void cls_VideoFile_handler::Trace_Array_Coords(int16_t channel, int32_t field, int16_t &x, int16_t &y) const
{
    checkChannel(channel);
    const int64_t frame = (int64_t(field) + 1) / 2;
    if (field < 1 || frame > int64_t(m_Trace_Array.size()))
        subscriptError();
    const int32_t p = field % 2 != 0 ? 1 : 2;
    const TraceRecord &r = m_Trace_Array[size_t(frame - 1)];
    x = kx3::getLe16(r.data() + xOffset(channel, p));
    y = kx3::getLe16(r.data() + yOffset(channel, p));
}
