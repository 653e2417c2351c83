// Plain DV files (.dv): DV frames one after another, without a header of the program's own.
#include "videofile/cls_videofile_handler.h"

namespace videofile {

class PlainDvRecording final : public Recording {
public:
    explicit PlainDvRecording(cls_VideoFile_handler &file) : Recording(file) {}
    RecordingKind kind() const override { return RecordingKind::PlainDv; }
    bool open(int64_t length) override { return m_file.openLegacy(length, &cls_VideoFile_handler::openPlainDv); }
    bool readFrame(int32_t n, int16_t) override
    {
        const LegacyState &L = m_file.m_Legacy;
        return m_file.readGroupAt(L.dvOffset + int64_t(n - 1) * L.frameSize, L.frameSize, n, false);
    }
    int16_t framesPerSecond() override { return m_file.m_Legacy.fps; }
    int16_t msPerFrame() override { return int16_t(m_file.m_Mill_per_Frame); }
    bool hasHeaderText() const override { return false; }
    void writeHeaderText() override {}
    QString propertyText() override { return m_file.Property_String(); }
};

std::unique_ptr<Recording> makePlainDvRecording(cls_VideoFile_handler &file)
{
    return std::make_unique<PlainDvRecording>(file);
}

} // namespace videofile
