// KXV1 recordings (.kx1/.kx2): a 20-byte header, the XML header text, then DV frames of
// every stream interleaved frame by frame.
#include "videofile/cls_videofile_handler.h"

namespace videofile {

// Keeps no format state of its own: the stream count, frame size and data offset are read from the
// shared LegacyState, so a successful open must come before readFrame.
class Kxv1Recording final : public Recording {
public:
    explicit Kxv1Recording(cls_VideoFile_handler &file) : Recording(file) {}
    RecordingKind kind() const override { return RecordingKind::Kxv1; }
    bool open(int64_t length) override { return openKxv1(length); }
    void close() override { closeKxv1(); }
    // Streams count from 1. With two streams, 1 and 2 pass, while 0 and 3 return false before
    // lastStream changes.
    bool readFrame(int32_t n, int16_t stream) override
    {
        LegacyState &L = legacy();
        if (stream < 1 || stream > L.streams)
            return false;
        L.lastStream = stream;
        // Only the requested stream's frame is read, not the whole group, so the position depends
        // on stream as well as n.
        return readGroupAt(legacy::kxv1::framePosition(L.kxv.dataOffset, n, stream, L.streams), L.frameSize, n, true);
    }
    int16_t framesPerSecond() override { return legacy().fps; }
    int16_t msPerFrame() override { return headerFrameTime(objectMsPerFrame()); }
    bool hasHeaderText() const override { return true; }
    void writeHeaderText() override { writeKxvXml(); }
    QString propertyText() override { return m_file.Property_String(); }
    bool hasExtraData() const override { return true; }
    bool hasDvHeader() const override { return true; }
};

std::unique_ptr<Recording> makeKxv1Recording(cls_VideoFile_handler &file) { return std::make_unique<Kxv1Recording>(file); }

} // namespace videofile
