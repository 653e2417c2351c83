// Reads arbitrary bytes as an AVI file's headers.
#include "fuzz/legacy_fuzz_support.h"
#include "legacy/avi_chunks.h"
#include "legacy/avi_headers.h"
#include "legacy/avi_info.h"

#include <cstring>

// Sends one input through several readers: clsAVIInfo from a file on disk, the chunk and header
// parsers from memory through a read callback, and openAndRead under a second file name. The
// parsed values are not checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir &dir = legacy_fuzz::setUp("fuzz_avi");
    const QString path = dir.filePath(QStringLiteral("input.avi"));
    {
        // The inner block closes the file, which flushes it, before ReadFile opens the same path.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    clsAVIInfo info;
    info.ReadMessage = [](const QString &) {};
    info.ReadFile(path);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < info.GetInfoList(ids); ++i) {
        (void)info.QueryInfo(ids[size_t(i)]);
        (void)clsAVIInfo::GetInfoName(ids[size_t(i)]);
    }
    (void)info.CodecToName(info.VideoCodec());
    (void)clsAVIInfo::FormatTime(info.PlayLength());
    // The chunk layer over the same bytes.
    const auto read = [&](int64_t offset, void *out, int64_t count) {
        // A read is all or nothing: with size 100, offset 96 and count 8 end at 104 and fail,
        // while count 4 ends at 100 and passes.
        if (offset < 0 || count < 0 || offset + count > int64_t(size))
            return false;
        std::memcpy(out, data + offset, size_t(count));
        return true;
    };
    const avi_chunks::Positions pos = avi_chunks::parseChunks(read, int64_t(size));
    avi_chunks::Index index;
    // Without a positive idx1 position from parseChunks, the offset clsAVIInfo holds is used.
    avi_chunks::readIdx1(read, int64_t(size), pos.idx1 > 0 ? pos.idx1 : info.IndexOffset(), info.MovieOffset(),
                         info.iavs(), index);
    std::vector<avi_chunks::OdmlEntry> odml;
    avi_chunks::readOpenDmlIndex(read, int64_t(size), 0, odml);
    avi_headers::Headers headers;
    avi_headers::read(read, int64_t(size), headers);
    // The same bytes opened by the general open routine, frames read through the index.
    legacy_fuzz::openAndRead(dir.filePath(QStringLiteral("open.avi")), data, size, 0);
    return 0;
}
