// The video file object's AVI chunk layer: the program's own chunks in an AVI
// file and its indexes, read through the open file.
#include "videofile/cls_videofile_handler.h"

#include "common/byte_helpers.h"
#include "common/error_handler.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/trace.h"
#include "header/cls_xml_header.h"
#include "common/event_log.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"

#include <QtEndian>

namespace {
// The "KXXM" chunk holds its text in an area of this size.
constexpr int64_t kXmlArea = 30000;
const QString kLocAviXml = QStringLiteral("read_AVI_XML_string of Class Module cls_AVI_handler");
} // namespace

// Gives const readers an empty state to read when the object has no AVI state, so they need no
// null test. Code that changes the state calls aviFile() and tests for null itself.
const videofile::AviFileState &cls_VideoFile_handler::aviOrNone() const
{
    static const videofile::AviFileState none;
    const videofile::AviFileState *avi = aviFile();
    return avi ? *avi : none;
}

void cls_VideoFile_handler::Parse_Chunks()
{
    Trace_Items("*cls_AVI_handler, ParseChunks");
    videofile::AviFileState *avi = aviFile();
    if (!avi)
        return; // the chunks of an AVI file only
    // Cleared before the open test, so a file that can't be opened doesn't keep positions from an
    // earlier parse.
    avi->positions = {};
    if (!File_open())
        return;
    avi->positions = avi_chunks::parseChunks(
        [this](int64_t o, void *d, int64_t n) { return m_file.readAt(o, d, n); }, m_file.size());
    // Position 0 is the RIFF header itself, so only a value above 0 can stand for a found chunk.
    // Its text goes into the header object at once.
    if (avi->positions.xml > 0)
        read_AVI_XML_string();
    Trace_Items("*cls_AVI_handler, ParseChunks, end");
}

void cls_VideoFile_handler::read_AVI_XML_string()
{
    try {
        // A chunk starts with a four-byte id and a four-byte little-endian length; the text
        // follows at at + 8.
        uint8_t ch[8];
        const int64_t at = aviOrNone().positions.xml;
        if (at <= 0 || !m_file.readAt(at, ch, 8))
            throw KxvError(62, QStringLiteral("Input past end of file"));
        // The text never reaches beyond its area or the file.
        const int64_t size = std::min<int64_t>({int64_t(qFromLittleEndian<quint32>(ch + 4)), kXmlArea,
                                                m_file.size() - (at + 8)});
        // The smallest of the three limits wins: with the chunk at 1000, a claimed length of 30000
        // and a file of 5000 bytes, 3992 bytes are read.
        if (size <= 0)
            throw KxvError(62, QStringLiteral("Input past end of file"));
        QByteArray text(size, '\0');
        if (!m_file.readAt(at + 8, text.data(), size))
            throw KxvError(62, QStringLiteral("Input past end of file"));
        header().XML_string(Bytes_To_String(text));
    } catch (const KxvError &e) {
        // A KxvError from a short read or an empty chunk ends here, with the file's name passed
        // along for the report.
        KXV_Error_Handler(e, 0, kLocAviXml, m_File_Name);
    }
}

bool cls_VideoFile_handler::Get_AVI_indexes(const QString &text)
{
    Trace_Items("*Get_AVI_indexes");
    videofile::AviFileState *avi = aviFile();
    if (!avi)
        return false; // the index of an AVI file only
    // Emptied first, so an early return can't leave entries of an earlier read behind.
    avi->index = {};
    const int64_t length = File_open() ? m_file.size() : 0;
    if (length == 0) {
        message(QStringLiteral("GET_AVI_Indexes, empty file!"));
        return false;
    }
    const clsAVIInfo &info = avi->info;
    // The position found by Parse_Chunks comes first; the information object's offset serves only
    // when no idx1 chunk was found. Parse_Chunks must therefore have run before.
    const int64_t at = avi->positions.idx1 > 0 ? avi->positions.idx1 : int64_t(info.IndexOffset());
    const auto read = [this](int64_t o, void *d, int64_t n) { return m_file.readAt(o, d, n); };
    const bool ok = avi_chunks::readIdx1(read, length, at, info.MovieOffset(), info.iavs(), avi->index);
    // Only an index with entries but no video among them is reported here. For other failures the
    // caller just gets false.
    if (!ok && avi->index.entriesRead > 0 && avi->index.video.empty())
        message(QStringLiteral("File: ") + text + globals::g_Program_ID + QStringLiteral("  found no AVI index! "));
    if (!avi->index.verified)
        Trace_Items("*Get_AVI_indexes, end");
    return ok;
}

bool cls_VideoFile_handler::Read_OpenDML_Index()
{
    videofile::AviFileState *avi = aviFile();
    if (!avi || !File_open())
        return false;
    return avi_chunks::readOpenDmlIndex([this](int64_t o, void *d, int64_t n) { return m_file.readAt(o, d, n); },
                                        m_file.size(), 0, avi->openDml);
}

int32_t cls_VideoFile_handler::Index_flag(int32_t frame) const
{
    const avi_chunks::Index &index = aviOrNone().index;
    // Frames count from 1. Testing for values below 1 first keeps a negative number from turning
    // into a huge size_t. An empty index.video makes every frame number throw.
    if (frame < 1 || size_t(frame) > index.video.size())
        throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return index.video[size_t(frame - 1)].dwFlags;
}

// Overwrites the header text in place. The chunk keeps its length and nothing behind it moves; a
// file without the chunk is left as it is.
void cls_VideoFile_handler::writeAviXml()
{
    const int64_t at = aviOrNone().positions.xml;
    if (at <= 0)
        return;
    uint8_t ch[8];
    if (!m_file.readAt(at, ch, 8))
        throw KxvError(62, QStringLiteral("Input past end of file"));
    // The same cap as in read_AVI_XML_string, so text written here stays within what is read back.
    const int64_t area = std::min<int64_t>(int64_t(qFromLittleEndian<quint32>(ch + 4)), kXmlArea);
    // Converted before the length test, because the area is measured in bytes of the file.
    const QByteArray text = platform::toCp1252(header().XML_string());
    // The text and its 100 zero bytes stay inside the chunk's area: refuse, never cut or overrun.
    constexpr int64_t kPadding = 100;
    // With a full area of 30000 bytes, the text may have at most 29900.
    if (int64_t(text.size()) + kPadding > area || at + 8 + area > m_file.size()) {
        message(QStringLiteral("The recording header is too long for this file and was not written!"));
        Write_Event_Log(QStringLiteral("AVI header text too long, not written: ") + m_File_Name);
        return;
    }
    QByteArray block = text;
    block.append(kPadding, '\0');
    if (!m_file.writeAt(at + 8, block.constData(), block.size()))
        throw KxvError(57, QStringLiteral("Device I/O error: ") + m_file.lastErrorText());
}

int32_t cls_VideoFile_handler::JUNK_pos() const
{
    return Is_Kind(videofile::RecordingKind::AviDv) ? int32_t(aviOrNone().positions.junk) : 0;
}

bool cls_VideoFile_handler::rotated() const
{
    // The stream count is tested before streamTable[0] is read; the first stream alone decides.
    if (Is_Kind(videofile::RecordingKind::AviDv) || m_Legacy.streams <= 0)
        return false;
    return m_Legacy.streamTable[0].rotated;
}
