#pragma once
#include <QString>
#include <cstdint>

// Decodes the header area of one DV frame (its first six DIF blocks, 480
// bytes): field rate, wide screen, recording date and time, time code and
// camera settings. One set of values for the whole program, overwritten by
// every parse.
namespace DV_Timecode_module {

constexpr int kHeaderBytes = 480;

// Resets every value; decodes the first 480 bytes at frame when frame is not null.
// Fewer than 480 readable bytes: only what lies inside them is decoded.
void DV_Header_Parse(const uint8_t *frame, int available = kHeaderBytes);

int16_t DV_Field_Rate();
bool DV_Wide_Screen();
QString DV_Rec_DateTime_Text();
int16_t DV_Rec_Hours();
int16_t DV_Rec_Minutes();
QString DV_Timecode_Text();
int32_t DV_Timecode_Frame_Count();
// The same count under the name the frame appenders use.
inline int32_t DV_Timecode_Frames() { return DV_Timecode_Frame_Count(); }
// 0 when the camera stored no shutter value (unknown).
float DV_Shutter();
QString DV_Shutter_Text();
QString DV_WB_Text();
QString DV_Iris_Text();
QString DV_AE_Mode_Text();
QString DV_Gain_Text();
QString DV_Camera2_Value1();
QString DV_Camera2_Value2();

} // namespace DV_Timecode_module

// One 144000-byte DV frame of the 50-field system.
class CVideobuff {
public:
    static constexpr int kFrameBytes = 144000;
    CVideobuff();
    ~CVideobuff();
    CVideobuff(const CVideobuff &) = delete;
    CVideobuff &operator=(const CVideobuff &) = delete;

    void FillData(const uint8_t *source);
    void FillBuffer();
    bool Buffer_valid() const;
    void setID(int16_t id) { m_ID = id; }
    int16_t ID() const { return m_ID; }
    void GetData(uint8_t *target) const;
    uint8_t *GetVideoAdress() { return m_Data; }
    void PutTimestamp(int32_t t) { m_Timestamp = t; }
    int32_t Get_Timestamp() const { return m_Timestamp; }
    void model_Frame(int32_t f) { m_Model_Frame = f; }
    int32_t Get_model_frame() const { return m_Model_Frame; }

private:
    uint8_t *m_Data;
    int32_t m_Timestamp = 0;
    int32_t m_Model_Frame = 0;
    int16_t m_ID = 0;
};
