// The video file object's AVI header records, the writers of the program's own
// chunks, and reading DV frames out of an AVI file through its index.
#include "videofile/cls_videofile_handler.h"

#include "common/conversions.h"
#include "common/kxv_error.h"
#include "common/trace.h"
#include "header/cls_xml_header.h"
#include "legacy/dv_timecode.h"
#include "platform/cp1252.h"

namespace {
// Upper limit for a frame chunk and for a text chunk in readAviFrame.
constexpr int64_t kMaxFrameChunk = avi_chunks::kMaxFrameChunk;

bool isDvCodec(const QString &codec)
{
    // The comparison is exact, so case counts: "dvsd" passes, "DVSD" does not.
    return codec == QLatin1String("msdv") || codec == QLatin1String("dvsd") || codec == QLatin1String("CDVC");
}
} // namespace

// Nothing is returned; callers test headers.valid afterwards to learn whether the records can be
// used.
void cls_VideoFile_handler::Read_Headers()
{
    videofile::AviFileState *avi = aviFile();
    if (!avi || !File_open())
        return;
    Trace_Items("*Read_Headers");
    avi_headers::read([this](int64_t o, void *d, int64_t n) { return m_file.readAt(o, d, n); }, m_file.size(),
                      avi->headers);
    Trace_Items("*Read_Headers, end");
}

// Hands out a pointer into the stored record, not a copy. It must not be kept across another
// Read_Headers. An empty record gives length 0 and a null pointer.
void cls_VideoFile_handler::get_AVI_strh(int32_t &length, const uint8_t *&address) const
{
    const avi_headers::Headers &headers = aviOrNone().headers;
    length = int32_t(headers.strh.size());
    address = headers.strh.empty() ? nullptr : headers.strh.data();
}

// The same contract as get_AVI_strh, for the format record.
void cls_VideoFile_handler::get_AVI_strf(int32_t &length, const uint8_t *&address) const
{
    const avi_headers::Headers &headers = aviOrNone().headers;
    length = int32_t(headers.strf.size());
    address = headers.strf.empty() ? nullptr : headers.strf.data();
}

bool cls_VideoFile_handler::Rewrite_AVI_Header()
{
    // Without the records read from this file the header would be written as zeros.
    const avi_headers::Headers &headers = aviOrNone().headers;
    if (!File_open() || !headers.valid)
        return false;
    // Only the first 12 bytes are replaced: the RIFF id, the size and the form type. A caller sets
    // the new size in memory first.
    return m_file.writeAt(0, headers.riff.data(), 12);
}

// Builds a fresh header text, appends it as a chunk behind the RIFF data, then corrects the RIFF
// size. Each refusal comes before the first write, so the file is then unchanged.
bool cls_VideoFile_handler::Append_XML_header()
{
    if (m_Read_only) {
        message(QStringLiteral("File is Read Only!"));
        return false;
    }
    if (!File_open())
        return false;
    if (!aviOrNone().headers.valid)
        Read_Headers();
    // The in-memory RIFF header follows every append; the information object keeps what it read at open.
    videofile::AviFileState *avi = aviFile();
    const bool valid = avi && avi->headers.valid;
    const int64_t r = valid ? int64_t(avi->headers.riffSize()) : int64_t(aviOrNone().info.RIFFsize());
    const int64_t length = m_file.size();
    // The RIFF size leaves out its own 8 leading bytes. A size of 9992 puts the chunk at 10000,
    // which is accepted for a file of 10000 or 10001 bytes and refused for 9999 or 10002.
    const int64_t at = r + 8;
    // Behind the RIFF data there may be only its pad byte: anything else would be overwritten.
    if (!valid || r < 4 || at > length || at < length - 1) {
        message(QStringLiteral("The AVI file's RIFF size does not match its length: nothing was appended!"));
        return false;
    }
    // Set before Create_Header, so that it is in effect when the text is built.
    if (m_Golf_Header)
        header().Golfing(true);
    header().Create_Header();
    const QByteArray chunk = avi_headers::xmlChunk(platform::toCp1252(header().XML_string()));
    // An empty chunk is how xmlChunk says that the text doesn't fit.
    if (chunk.isEmpty()) {
        message(QStringLiteral("The recording header is too long for this file and was not written!"));
        return false;
    }
    if (!m_file.writeAt(at, chunk.constData(), chunk.size()))
        throw KxvError(57, QStringLiteral("Device I/O error: ") + m_file.lastErrorText());
    // Taken from the real file length after the write: 10000 bytes plus a chunk of 2000 give a
    // RIFF size of 11992. It must be set before Rewrite_AVI_Header, which writes the header from
    // memory.
    avi->headers.setRiffSize(int32_t(m_file.size() - 8));
    Rewrite_AVI_Header();
    // The stored positions date from before the append, so the chunks are parsed again.
    Parse_Chunks();
    return true;
}

// Appends at the very end of the file and, unlike Append_XML_header, gives no message when it
// refuses.
bool cls_VideoFile_handler::Append_DV_header()
{
    if (!File_open())
        return false;
    if (!aviOrNone().headers.valid)
        Read_Headers();
    videofile::AviFileState *avi = aviFile();
    if (!avi || !avi->headers.valid)
        return false;
    const QByteArray chunk = avi_headers::dvHeaderChunk();
    const int64_t at = m_file.size();
    // This sum is the RIFF size after the append. It is tested before writing, so a refusal leaves
    // the file unchanged.
    if (at + chunk.size() - 8 > INT32_MAX)
        return false; // the RIFF size is 32-bit
    if (!m_file.writeAt(at, chunk.constData(), chunk.size()))
        throw KxvError(57, QStringLiteral("Device I/O error: ") + m_file.lastErrorText());
    avi->headers.setRiffSize(int32_t(m_file.size() - 8));
    Rewrite_AVI_Header();
    return true;
}

void cls_VideoFile_handler::Force_Framerate(int32_t fps)
{
    if (fps == 0)
        throw KxvError(11, QStringLiteral("Division by zero"));
    // 25 frames per second give 40000 microseconds and 30 give 33333. A tie goes to the even
    // number: 128 gives 7812.5, which becomes 7812.
    const int32_t us = roundHalfEven(1000000.0 / fps);
    if (!File_open())
        throw KxvError(52, QStringLiteral("Bad file name or number"));
    // The whole leading block is written back from memory below, so it must have been read from
    // this file first.
    if (!aviOrNone().headers.valid)
        Read_Headers();
    videofile::AviFileState *avi = aviFile();
    if (!avi || !avi->headers.valid)
        throw KxvError(62, QStringLiteral("Input past end of file"));
    avi->headers.setMicroSecPerFrame(us);
    if (!m_file.writeAt(0, avi->headers.fileHeader.data(), avi_headers::kFileHeaderBytes))
        throw KxvError(57, QStringLiteral("Device I/O error: ") + m_file.lastErrorText());
}

// Tries three sources of frame positions in turn: the idx1 index, the OpenDML index and a scan of
// the movie list. The first frame is then read to learn the picture layout. False means the file
// can't be shown, and a message has been given unless there is no AVI state.
bool cls_VideoFile_handler::openAvi(int64_t length)
{
    videofile::LegacyState &L = m_Legacy;
    videofile::AviFileState *avi = aviFile();
    if (!avi)
        return false;
    // Must come first: the codec, the movie offset and the fallback index offset used below all
    // come from this object.
    if (!avi->info.ReadFile(m_File_Name)) {
        message(QStringLiteral("Corrupt file, (no AVI movie list)"));
        return false;
    }
    if (!isDvCodec(avi->info.VideoCodec())) {
        message(QStringLiteral("Only DV video in AVI files can be shown: ") + m_File_Name);
        return false;
    }
    // Must precede Get_AVI_indexes, which uses the idx1 position found here.
    Parse_Chunks();
    Read_Headers();
    int64_t frames = 0;
    // Without an idx1 chunk its position would be 0, the RIFF header itself.
    const bool hasIdx1 = avi->positions.idx1 > 0 || avi->info.IndexOffset() > 0;
    // An index is used only when every frame it names is a whole video chunk of the movie list.
    L.frameSize = legacy::kPalFrameBytes;
    // A rejected index is emptied, because aviFrameChunk and readAviFrame prefer index.video
    // whenever it has entries and would never get to openDml.
    if (hasIdx1 && Get_AVI_indexes(m_File_Name) && aviIndexNamesFrames())
        frames = int64_t(avi->index.video.size());
    else
        avi->index = {};
    if (frames <= 0) {
        if (Read_OpenDML_Index() && aviIndexNamesFrames())
            frames = int64_t(avi->openDml.size());
        else
            avi->openDml.clear();
    }
    // The scan fills the same index as idx1 does, so later reads treat both alike.
    if (frames <= 0 && avi_chunks::scanMovie([this](int64_t o, void *d, int64_t n) { return m_file.readAt(o, d, n); },
                                   m_file.size(), avi->info.MovieOffset(), avi->index)) {
        // A file cut short or with a damaged size: its frames are found in the movie list itself.
        frames = int64_t(avi->index.video.size());
        message(QStringLiteral("The AVI file has no usable index; the ") + QString::number(frames) +
                QStringLiteral(" whole frames of its movie list are shown."));
    }
    if (frames <= 0) {
        message(QStringLiteral("Corrupt file, (no AVI index)"));
        return false;
    }
    L.aviDv = true;
    L.codec = avi->info.VideoCodec();
    // The first frame's header tells the line system, as for a plain DV file.
    if (!readAviFrame(1)) {
        message(QStringLiteral("Corrupt file, (no DV frame found)"));
        return false;
    }
    m_Num_Frames = int32_t(std::min<int64_t>(frames, legacy::kMaxFrames));
    // The length is held to what the buffer contains. The parse must come before DV_Field_Rate,
    // whose answer selects the layout.
    DV_Timecode_module::DV_Header_Parse(L.group.data(), int(std::min<int64_t>(L.frameLength, L.group.size())));
    const legacy::plain_dv::Layout layout = legacy::plain_dv::layoutForFieldRate(DV_Timecode_module::DV_Field_Rate());
    m_Width = layout.width;
    m_Height = layout.height;
    m_Mill_per_Frame = layout.msPerFrame;
    m_Mill_per_Field = layout.msPerField;
    L.fps = layout.fps;
    L.ntsc = layout.ntsc;
    // Frames count from 1, so 0 names none; it replaces the 1 left by the trial read above.
    L.frameInStore = 0;
    Q_UNUSED(length);
    return true;
}

// Expects n from 1 to the number of entries in the index in use; it makes no range check itself.
avi_chunks::FrameChunk cls_VideoFile_handler::aviFrameChunk(int32_t n) const
{
    const videofile::AviFileState &avi = aviOrNone();
    // Entries of this index need the movie list's offset to become file positions; the OpenDML
    // entries are resolved without it.
    if (!avi.index.video.empty())
        return avi_chunks::videoChunk(avi.index, size_t(n - 1), avi.info.MovieOffset());
    return avi_chunks::openDmlChunk(avi.openDml[size_t(n - 1)]);
}

bool cls_VideoFile_handler::aviIndexNamesFrames()
{
    const videofile::AviFileState &avi = aviOrNone();
    // Looks at the same index that aviFrameChunk will pick, so count and chunks belong together.
    const size_t count = !avi.index.video.empty() ? avi.index.video.size() : avi.openDml.size();
    // Only the frames that can be shown are looked at.
    const int32_t shown = int32_t(std::min<size_t>(count, size_t(legacy::kMaxFrames)));
    std::vector<avi_chunks::FrameChunk> chunks;
    chunks.reserve(size_t(shown));
    for (int32_t n = 1; n <= shown; ++n)
        chunks.push_back(aviFrameChunk(n));
    return avi_chunks::chunksAreFrames([this](int64_t o, void *d, int64_t k) { return m_file.readAt(o, d, k); },
                                       m_file.size(), avi.info.MovieOffset(), chunks);
}

// Loads frame n and, if there is one, its text into the legacy state. n must be at least 1, as
// only the upper end is limited: asking for frame 300 of 250 loads frame 250.
bool cls_VideoFile_handler::readAviFrame(int32_t n)
{
    videofile::LegacyState &L = m_Legacy;
    const videofile::AviFileState &avi = aviOrNone();
    if (m_File_Name.isEmpty())
        return false;
    const int64_t movie = avi.info.MovieOffset();
    if (!avi.index.video.empty())
        n = std::min<int32_t>(n, int32_t(avi.index.video.size()));
    else if (!avi.openDml.empty())
        n = std::min<int32_t>(n, int32_t(avi.openDml.size()));
    else
        return false;
    const avi_chunks::FrameChunk chunk = aviFrameChunk(n);
    // pos is the start of the chunk's 8-byte header, so the frame's data begins at pos + 8.
    const int64_t pos = chunk.pos, len = chunk.length;
    // The chunk must lie wholly in the file and be of a frame's size.
    if (len <= 0 || len > kMaxFrameChunk || pos < 0 || pos + 8 + len > m_file.size())
        return false;
    L.group.resize(size_t(len));
    if (!m_file.readAt(pos + 8, L.group.data(), len))
        return false;
    // Length, position and frame number are set only once the data has been read.
    L.frameLength = int32_t(len);
    L.frameSize = int32_t(len);
    L.framePos = pos + 8;
    L.frameInStore = n;
    // Emptied for each frame, so text of the previous one can't appear with this one.
    L.textBuffer.clear();
    // Text is paired with video by number. A missing or unusable text entry leaves the buffer
    // empty, and the frame still counts as read.
    if (size_t(n) <= avi.index.text.size()) {
        const avi_chunks::IndexEntry &t = avi.index.text[size_t(n - 1)];
        // The offset counts from the movie list, and 8 skips the chunk header: offset 4 with the
        // list at 2000 gives 2012.
        const int64_t at = int64_t(t.dwChunkOffset) + movie + 8;
        if (t.dwChunkLength > 0 && t.dwChunkLength <= kMaxFrameChunk && at >= 0 && at + t.dwChunkLength <= m_file.size()) {
            L.textBuffer.resize(t.dwChunkLength);
            if (!m_file.readAt(at, L.textBuffer.data(), t.dwChunkLength))
                L.textBuffer.clear();
        }
    }
    // The start time of the frame in milliseconds: at 40 ms per frame, frame 26 starts at 1000.
    // Frame 1 gives 0 even before openAvi has set the frame duration.
    m_Older.m_Player_Time = float(n - 1) * float(m_Mill_per_Frame);
    return true;
}

