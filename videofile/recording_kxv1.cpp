// KXV1 recordings (.kx1/.kx2): a 20-byte header, the XML header text, then DV frames of
// every stream interleaved frame by frame.
#include "videofile/cls_videofile_handler.h"

namespace videofile {

class Kxv1Recording final : public Recording {
public:
    explicit Kxv1Recording(cls_VideoFile_handler &file) : Recording(file) {}
    RecordingKind kind() const override { return RecordingKind::Kxv1; }
    bool open(int64_t length) override { return m_file.openLegacy(length, &cls_VideoFile_handler::openKxv1); }
    void close() override { m_file.closeKxv1(); }
    bool readFrame(int32_t n, int16_t stream) override
    {
        LegacyState &L = m_file.m_Legacy;
        if (stream < 1 || stream > L.streams)
            return false;
        L.lastStream = stream;
        return m_file.readGroupAt(legacy::kxv1::framePosition(L.kxv.dataOffset, n, stream, L.streams), L.frameSize, n,
                                  true);
    }
    int16_t framesPerSecond() override { return m_file.m_Legacy.fps; }
    int16_t msPerFrame() override { return m_file.headerFrameTime(int16_t(m_file.m_Mill_per_Frame)); }
    bool hasHeaderText() const override { return true; }
    void writeHeaderText() override { m_file.writeKxvXml(); }
    QString propertyText() override { return m_file.Property_String(); }
    bool hasExtraData() const override { return true; }
    bool hasDvHeader() const override { return true; }
};

std::unique_ptr<Recording> makeKxv1Recording(cls_VideoFile_handler &file) { return std::make_unique<Kxv1Recording>(file); }

} // namespace videofile
