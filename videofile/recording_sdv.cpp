// SDV files (.sdv): a DV header record, then groups of one DV frame per stream.
#include "videofile/cls_videofile_handler.h"

namespace videofile {

class SdvRecording final : public Recording {
public:
    explicit SdvRecording(cls_VideoFile_handler &file) : Recording(file) {}
    RecordingKind kind() const override { return RecordingKind::Sdv; }
    bool open(int64_t length) override { return m_file.openLegacy(length, &cls_VideoFile_handler::openSdv); }
    // The whole group is read, so it always begins with stream 1's frame.
    bool readFrame(int32_t n, int16_t) override
    {
        LegacyState &L = m_file.m_Legacy;
        const int64_t group = int64_t(L.streams) * legacy::kPalFrameBytes;
        L.baseFrame = L.sdv.selectionStart;
        return m_file.readGroupAt(L.sdv.headerLength + group * (n - 1), group, n, false);
    }
    int16_t framesPerSecond() override { return m_file.m_Legacy.fps; }
    int16_t msPerFrame() override { return m_file.headerFrameTime(int16_t(m_file.m_Mill_per_Frame)); }
    bool hasHeaderText() const override { return false; }
    void writeHeaderText() override {}
    QString propertyText() override { return m_file.Property_String(); }
    bool hasExtraData() const override { return true; }
    bool hasDvHeader() const override { return true; }
};

std::unique_ptr<Recording> makeSdvRecording(cls_VideoFile_handler &file) { return std::make_unique<SdvRecording>(file); }

} // namespace videofile
