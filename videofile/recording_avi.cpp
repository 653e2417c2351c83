// DV frames in AVI files (.avi), found through the file's index; the program's own
// chunks ("KXXM" header text, "VXHD" DV header record) where the file has them.
#include "videofile/cls_videofile_handler.h"

namespace videofile {

class AviDvRecording final : public Recording {
public:
    explicit AviDvRecording(cls_VideoFile_handler &file) : Recording(file) {}
    RecordingKind kind() const override { return RecordingKind::AviDv; }
    bool open(int64_t length) override { return m_file.openLegacy(length, &cls_VideoFile_handler::openAvi); }
    bool readFrame(int32_t n, int16_t) override
    {
        ++m_file.m_File_Reads;
        if (!m_file.readAviFrame(n))
            return false;
        m_file.Get_Current_Trace_data(int16_t(m_file.m_Legacy.frameInStore));
        return true;
    }
    int16_t framesPerSecond() override { return m_file.m_Legacy.fps; }
    // One stored frame holds both fields: it covers a whole frame time.
    int16_t msPerFrame() override { return int16_t(m_file.m_Mill_per_Frame); }
    bool hasHeaderText() const override { return m_file.m_AVI_Positions.found(m_file.m_AVI_Positions.xml); }
    void writeHeaderText() override { m_file.writeAviXml(); }
    QString propertyText() override { return m_file.Property_String(); }
    bool hasDvHeader() const override { return m_file.m_AVI_Positions.found(m_file.m_AVI_Positions.dvHeader); }
};

std::unique_ptr<Recording> makeAviDvRecording(cls_VideoFile_handler &file) { return std::make_unique<AviDvRecording>(file); }

} // namespace videofile
