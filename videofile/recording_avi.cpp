// DV frames in AVI files (.avi), found through the file's index; the program's own
// chunks ("KXXM" header text, "VXHD" DV header record) where the file has them.
#include "videofile/avi_file_state.h"
#include "videofile/cls_videofile_handler.h"

namespace videofile {

class AviDvRecording final : public Recording {
public:
    explicit AviDvRecording(cls_VideoFile_handler &file) : Recording(file) {}
    RecordingKind kind() const override { return RecordingKind::AviDv; }
    bool open(int64_t length) override { return openAvi(length); }
    bool readFrame(int32_t n, int16_t) override
    {
        countFileRead();
        if (!readAviFrame(n))
            return false;
        m_file.Get_Current_Trace_data(int16_t(legacy().frameInStore));
        return true;
    }
    int16_t framesPerSecond() override { return legacy().fps; }
    // One stored frame holds both fields: it covers a whole frame time.
    int16_t msPerFrame() override { return objectMsPerFrame(); }
    bool hasHeaderText() const override { return m_avi.positions.found(m_avi.positions.xml); }
    void writeHeaderText() override { writeAviXml(); }
    QString propertyText() override { return m_file.Property_String(); }
    bool hasDvHeader() const override { return m_avi.positions.found(m_avi.positions.dvHeader); }
    AviFileState *aviFile() override { return &m_avi; }

private:
    AviFileState m_avi;
};

std::unique_ptr<Recording> makeAviDvRecording(cls_VideoFile_handler &file) { return std::make_unique<AviDvRecording>(file); }

} // namespace videofile
