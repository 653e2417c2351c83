// SDV files (.sdv): a DV header record, then groups of one DV frame per stream.
#include "videofile/cls_videofile_handler.h"

namespace videofile {

class SdvRecording final : public Recording {
public:
    explicit SdvRecording(cls_VideoFile_handler &file) : Recording(file) {}
    RecordingKind kind() const override { return RecordingKind::Sdv; }
    bool open(int64_t length) override { return openSdv(length); }
    // The whole group is read, so it always begins with stream 1's frame.
    bool readFrame(int32_t n, int16_t) override
    {
        LegacyState &L = legacy();
        const int64_t group = int64_t(L.streams) * legacy::kPalFrameBytes;
        L.baseFrame = L.sdv.selectionStart;
        return readGroupAt(L.sdv.headerLength + group * (n - 1), group, n, false);
    }
    int16_t framesPerSecond() override { return legacy().fps; }
    int16_t msPerFrame() override { return headerFrameTime(objectMsPerFrame()); }
    bool hasHeaderText() const override { return false; }
    void writeHeaderText() override {}
    QString propertyText() override { return m_file.Property_String(); }
    bool hasExtraData() const override { return true; }
    bool hasDvHeader() const override { return true; }
};

std::unique_ptr<Recording> makeSdvRecording(cls_VideoFile_handler &file) { return std::make_unique<SdvRecording>(file); }

} // namespace videofile
