#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// The AVI chunk layer of the program's own recordings: the top-level walk that
// finds the program's chunks, and the readers of the AVI 1.0 index (idx1) and of
// an OpenDML standard index (ix00). Positions are 0-based file offsets.
namespace avi_chunks {

// Reads count bytes at offset; false when they are not all in the file.
using ReadAt = std::function<bool(int64_t offset, void *data, int64_t count)>;

struct Positions {
    int64_t xml = 0;  // "KXXM" chunk header
    int64_t dvHeader = 0; // "VXHD"
    int64_t vxa[5] = {};  // "VXA1" to "VXA5"
    int64_t junk = 0;     // data of the last "JUNK"/"JUNQ"
    int64_t idx1 = 0;
    bool found(int64_t p) const { return p > 0; }
};

// Walks the top-level chunks from byte 12 while inside the RIFF size and the
// file; a chunk size that would not move the walk forward ends it.
Positions parseChunks(const ReadAt &read, int64_t fileLength);

// One entry of an "idx1" index.
struct cls_IDX {
    QString ckid; // the chunk's identifier
    int32_t dwFlags = 0;
    int32_t dwChunkOffset = 0; // counted from the movie list (or the file's start, see Index)
    int32_t dwChunkLength = 0;
};
using IndexEntry = cls_IDX;

struct Index {
    std::vector<IndexEntry> video; // "00db", "00dc", "00__"
    std::vector<IndexEntry> text;  // "01db"; "01wb" (sound), "7Fxx" and the rest are not kept
    bool relative = false;         // offsets count from the movie list
    bool verified = false;
    bool shiftedBy4 = false;       // interleaved DV
    int32_t entriesRead = 0;
};

constexpr int32_t kMaxIndexEntries = 150000;
// Reads the idx1 chunk at indexPos; the entry count is rounded down (an entry
// is only read when it lies wholly inside the chunk and the file).
bool readIdx1(const ReadAt &read, int64_t fileLength, int64_t indexPos, int32_t movieOffset, bool iavs, Index &out);

// Without a usable index: walks the chunks of the movie list ("movi" at moviePos) and enters
// every video chunk of stream 0 ("00db", "00dc") lying wholly in the file, at its absolute
// position; the walk ends at the file's end or at the first chunk that is no movie data.
bool scanMovie(const ReadAt &read, int64_t fileLength, int64_t moviePos, Index &out);

struct OdmlEntry {
    int32_t offset = 0;
    int32_t size = 0;
};
// Searches ten blocks of 10000 bytes from `from` for "ix00" and reads its entries in use.
bool readOpenDmlIndex(const ReadAt &read, int64_t fileLength, int64_t from, std::vector<OdmlEntry> &out);

// A DV frame is at most 144000 bytes; chunks far larger are no frame of ours.
constexpr int64_t kMaxFrameChunk = 1024 * 1024;

// Where an index puts a frame: its chunk header and the length of the data behind it.
struct FrameChunk {
    int64_t pos = 0;
    int64_t length = 0;
};
// Entry i of the video index, its offset counted as readIdx1 found (moviePos: the "movi" list type).
FrameChunk videoChunk(const Index &index, size_t i, int64_t moviePos);
// An OpenDML entry points at the data; the top bit of its size marks a key frame.
FrameChunk openDmlChunk(const OdmlEntry &entry);

// True when every chunk lies inside the movie list ("movi" at moviePos, within the file), has a
// frame's length, and begins with the chunk header of a video chunk of that length.
bool chunksAreFrames(const ReadAt &read, int64_t fileLength, int64_t moviePos, const std::vector<FrameChunk> &chunks);

} // namespace avi_chunks
