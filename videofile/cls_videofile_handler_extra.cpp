// The "SSCD" extra-data block carried inside the frames of DV-based recordings
// (comment, lap count, camera number), reading a recording through, and
// decoding every frame into the frame collection.
#include "videofile/cls_videofile_handler.h"

#include "common/conversions.h"
#include "common/kxv_error.h"
#include "platform/cp1252.h"
#include "videofile/kx3_format.h"

#include <algorithm>
#include <cstring>

namespace {
// Reads and rewrites a small data block that sits inside the DV frame held in memory.
// Do_Read_DV_extra_data finds its marker and copies the block into a cache; the getters read that
// cache, and Write_comment changes it and has it written back into the frame in the file. A frame
// must therefore be read before the values mean anything. The preread and the bitmap collection
// work on the whole recording instead.
constexpr int32_t kMarkerScan = 30000;
constexpr int32_t kFirstReadLimit = 15000;
constexpr int32_t kCommentAt = 82;
constexpr int32_t kCommentLength = 80;
constexpr int32_t kLapCountAt = 166;
constexpr int32_t kCameraAt = 170;
constexpr int64_t kPrereadBlock = 1048576;
} // namespace

void cls_VideoFile_handler::Do_Read_DV_extra_data()
{
    videofile::LegacyState &L = m_Legacy;
    if (!m_Recording || !m_Recording->hasExtraData())
        return;
    // The search runs once, and the index found serves the later frames, whose marker is merely
    // checked there.
    if (!L.extraSearched) {
        L.extraSearched = true;
        // Four bytes are compared at each index, so the last start is size minus 4. A group
        // shorter than that gives a negative end and no search.
        const int64_t end = std::min<int64_t>(kMarkerScan, int64_t(L.group.size()) - 4);
        for (int64_t i = 0; i <= end; ++i) {
            if (std::memcmp(L.group.data() + i, "SSCD", 4) == 0) {
                L.extraIndex = int32_t(i);
                break;
            }
        }
        if (L.extraIndex < 0 || L.extraIndex > kFirstReadLimit)
            return;
    }
    // Frames without the block carry picture data there: no values are taken from them.
    if (L.extraIndex < 0 || size_t(L.extraIndex) + kExtraDataSize > L.group.size() ||
        std::memcmp(L.group.data() + L.extraIndex, "SSCD", 4) != 0) {
        L.extra.fill(0);
        return;
    }
    std::memcpy(L.extra.data(), L.group.data() + L.extraIndex, kExtraDataSize);
}

bool cls_VideoFile_handler::Rewrite_DV_Extra_data()
{
    const videofile::LegacyState &L = m_Legacy;
    // The cached block must begin with the marker: after a frame without one the cache is zeros,
    // and writing these would overwrite picture data.
    if (!File_open() || m_Read_only || L.frameInStore <= 0 || L.extraIndex < 0 ||
        std::memcmp(L.extra.data(), "SSCD", 4) != 0)
        return false;
    if (!m_file.writeAt(L.framePos + L.extraIndex, L.extra.data(), kExtraDataSize))
        throw KxvError(57, QStringLiteral("Device I/O error: ") + m_file.lastErrorText());
    // The frame in memory gets the same bytes, because a later Do_Read_DV_extra_data copies from
    // there and would bring back the old values.
    std::memcpy(m_Legacy.group.data() + L.extraIndex, L.extra.data(), kExtraDataSize);
    return true;
}

int16_t cls_VideoFile_handler::Lap_Count() const { return kx3::getLe16(m_Legacy.extra.data() + kLapCountAt); }

int16_t cls_VideoFile_handler::Kenn_Camera() const { return kx3::getLe16(m_Legacy.extra.data() + kCameraAt); }

QString cls_VideoFile_handler::Read_Comment() const
{
    const char *text = reinterpret_cast<const char *>(m_Legacy.extra.data() + kCommentAt);
    // A comment that fills its 80 bytes has no terminating zero, so the length is bounded.
    return platform::fromCp1252(QByteArray(text, int(strnlen(text, kCommentLength))));
}

void cls_VideoFile_handler::Write_comment(const QString &text)
{
    const QByteArray bytes = platform::toCp1252(text.left(kCommentLength));
    uint8_t *area = m_Legacy.extra.data() + kCommentAt;
    // Cleared first, so that a shorter comment leaves no remains of the longer one before it.
    std::memset(area, 0, kCommentLength);
    std::memcpy(area, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), kCommentLength)));
    Rewrite_DV_Extra_data();
}

int32_t cls_VideoFile_handler::Percentage() const
{
    if (m_Num_Frames <= 0)
        return 0;
    // Half values round to the even neighbour: frame 1 of 8 is 12.5 and gives 12.
    return roundHalfEven(double(m_Legacy.frameInStore) * 100.0 / double(m_Num_Frames));
}

void cls_VideoFile_handler::Preread_File()
{
    if (!File_open())
        return;
    const int64_t size = m_file.size();
    // At most one block, and one byte for an empty file.
    std::vector<uint8_t> block(size_t(std::min(kPrereadBlock, std::max<int64_t>(size, 1))));
    for (int64_t done = 0; done < size;) {
        const int64_t count = std::min<int64_t>(kPrereadBlock, size - done);
        if (!m_file.readAt(done, block.data(), count))
            break;
        done += count;
        // A file of two and a half blocks reports 40, 80 and 100.
        if (onPrereadpct)
            onPrereadpct(int16_t(roundHalfEven(double(done) * 100.0 / double(size))));
    }
    // The value -1 marks the end, also when a read failed and the loop stopped early.
    if (onPrereadpct)
        onPrereadpct(-1);
}

void cls_VideoFile_handler::Read_In_Bitmaps()
{
    Clear_Collection();
    for (int32_t n = 1; n <= m_Num_Frames; ++n) {
        // An unreadable frame still gets an entry, so that frame n stays at index n - 1, where
        // Draw_Frame looks for it.
        if (!Read_Frame(n, 1) || !Decode_DV_frame())
            drawCorruptedFrame();
        const cDIBSection &frame = m_Painter.frame();
        auto bitmap = std::make_unique<cDIBSection>(QStringLiteral("frame ") + QString::number(n));
        if (!bitmap->Create(frame.Width(), frame.Height()))
            return;
        std::memcpy(bitmap->DIBSectionBitsPtr(), frame.DIBSectionBitsPtr(), size_t(frame.SizeImage()));
        m_Painter.collection().push_back(std::move(bitmap));
    }
}
