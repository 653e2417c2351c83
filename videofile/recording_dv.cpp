// Plain DV files (.dv): DV frames one after another, without a header of the program's own.
#include "videofile/cls_videofile_handler.h"

namespace videofile {

// Each frame has the same size, so its place is computed, without an index. The stream argument is
// ignored.
class PlainDvRecording final : public Recording {
public:
    explicit PlainDvRecording(cls_VideoFile_handler &file) : Recording(file) {}
    RecordingKind kind() const override { return RecordingKind::PlainDv; }
    bool open(int64_t length) override { return openPlainDv(length); }
    bool readFrame(int32_t n, int16_t) override
    {
        const LegacyState &L = legacy();
        // Frame 1 lies at dvOffset itself. The cast widens before multiplying: with a frameSize of
        // 144000, a 32-bit product would overflow from frame 14915 on.
        return readGroupAt(L.dvOffset + int64_t(n - 1) * L.frameSize, L.frameSize, n, false);
    }
    int16_t framesPerSecond() override { return legacy().fps; }
    int16_t msPerFrame() override { return objectMsPerFrame(); }
    bool hasHeaderText() const override { return false; }
    // Does nothing and raises no error, so callers must ask hasHeaderText first to know that no
    // text is stored.
    void writeHeaderText() override {}
    QString propertyText() override { return m_file.Property_String(); }
};

std::unique_ptr<Recording> makePlainDvRecording(cls_VideoFile_handler &file)
{
    return std::make_unique<PlainDvRecording>(file);
}

} // namespace videofile
