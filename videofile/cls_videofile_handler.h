#pragma once
#include "videofile/cdibsection.h"
#include "videofile/kx3_format.h"
#include "videofile/raw_file.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Cls_XML_header;
class PictureBox;

namespace videofile {
// Program-wide: the most recent Read_RGB_sample failed.
inline bool g_Read_Failure = false;
// Caps on sizes read from a recording before anything is allocated.
constexpr int32_t kMaxSampleSize = 16 * 1024 * 1024 + kx3::kRecordOverhead;
constexpr int32_t kMaxPictureSide = 8192;
} // namespace videofile

// The video file object: the only access to the inside of a .kx3 recording.
// One recording at a time; owns the recording's header object.
class cls_VideoFile_handler {
public:
    cls_VideoFile_handler();
    ~cls_VideoFile_handler();
    cls_VideoFile_handler(const cls_VideoFile_handler &) = delete;
    cls_VideoFile_handler &operator=(const cls_VideoFile_handler &) = delete;

    // ---- identity and file
    void setIndex(int16_t index) { m_index = index; }
    int16_t p_index() const { return m_index; }
    void setID_string(const QString &id) { m_ID = id; }
    QString File_name() const { return m_File_Name; }
    void setFile_name(const QString &name); // opens nothing
    bool File_open() const { return m_file.isOpen(); }
    int16_t File_num() const { return m_file.isOpen() ? 1 : 0; }
    bool Read_only() const { return m_Read_only; }
    void setRead_only(bool on) { m_Read_only = on; }
    QString Current_File_Suffix() const { return m_file_suffix; }
    bool Has_XML_header();
    int64_t File_size() const; // 64-bit: sizes are not limited to 2 GB here
    // The general open routine: dispatches by suffix; .kx3 opens the recording.
    bool Open_File(const QString &name);
    bool rename_file(const QString &newName);
    void Position_at_End();
    void Open_File_Clean();
    void Close_File_clean();

    // ---- create, open, close
    void Create_File();
    void Create_KX3_header();
    void Write_KX3_header();
    void Write_XML_Header();
    void Open_RGB_File();
    bool Read_KX3_Headers();
    void Read_Top_Delimiter();
    void Close_File();

    // ---- settings for a new recording
    void setCropped_X(int32_t x) { m_Cropped_X = x; }
    void setCropped_Y(int32_t y) { m_Cropped_Y = y; }
    void setRGB_interlaced(bool on) { m_New_Interlaced = on; } // for the next new header
    void setRGB_Rotated(bool on) { m_New_Rotated = on; }       // for the next new header
    void setRGB_Topdelim_Y(int16_t y) { m_New_Topdelim = y; }
    int16_t RGB_Topdelim_Y() const { return m_Top_Delimiter; }
    void setInitial_Quality(int16_t q) { m_Initial_Quality = q; }

    // ---- appending (direct path)
    void Set_JPG_Maxsize(int32_t size);
    int32_t JPG_Maxsize() const { return m_Buffer_Size; }
    // Writes one record at the end; false when the frame was not written.
    bool Append_Compressed_RGB_Frame(int32_t local, int32_t mill, int32_t delta, int16_t quality, int32_t length,
                                     const uint8_t *jpeg, int32_t events);
    void JPG_Sizes(int32_t smallest, int32_t largest);
    void Add_Segment_num();
    int16_t Current_Segments_num() const { return m_Segments_Num; }
    void Add_Reduced_Quality_num(int16_t n);
    void setMeasured_fps(int16_t fps);
    void setLast_Capture_time(const QString &text);
    int32_t RGB_frames_appended() const { return m_RGB_frames_appended; }
    int32_t Dropped_frames() const { return m_Dropped_Frames; }

    // ---- reading
    void Read_RGB_sample(int16_t n, bool decode);
    int64_t RGB_video_adress(int16_t n) const; // 1-based position of record n
    int32_t KX3_Capture_mill() const { return m_Sample.captureMill; }
    int32_t KX3_Capture_local() const { return m_Sample.captureLocal; }
    int16_t KX3_Capture_Delta() const;
    int32_t KX3_JPEG_Size() const { return m_Sample.jpegLength; }
    int16_t KX3_Compression_Quality() const { return int16_t(m_Sample.quality); }
    int32_t Capture_HDMI_events() const { return m_Sample.frameEvents; }
    int32_t RGB_Checksum() const { return m_RGB_Checksum; }
    int32_t RGB_TimeStamp();
    int32_t Multi_TimeStamp() const;
    bool Sample_valid() const { return m_Sample_Valid; }
    int16_t KX3_Displayed_Field() const { return int16_t(m_Field_To_Show); }
    int16_t KX3_Displayed_Frame() const { return m_Displayed_Frame; }
    int32_t Read_RGB_Sample_size() const { return m_Sample_Size; }
    int32_t Header_RGB_Sample_size() const { return m_Header_Sample_Size; }
    int32_t Actual_RGB_Sample_size() const { return m_Actual_Sample_Size; }
    bool RGB_samplesize_error() const { return m_Samplesize_Error; }
    bool RGB_Numsamples_error() const { return m_Numsamples_Error; }
    int16_t RGB_read_JPG_quality() const { return m_JPEG_Quality; }
    int32_t Frame_Time() const { return m_Frame_Time; }
    int16_t Last_Read_Frame() const { return m_Last_Read_Frame; }
    // Counts reads that reached the file and decodes (for tests and benchmarks).
    int64_t File_reads() const { return m_File_Reads; }
    int64_t Decodes() const { return m_Decodes; }

    // ---- display
    void Draw_RGB_Field(int32_t field, PictureBox &box);
    void Draw_Current_Field(PictureBox &box);
    void Draw_RGB_frame(int16_t frame, PictureBox &box);
    void Draw_Current_RGB_frame(PictureBox &box);
    // Makes the field bitmap of a field without painting (the display's work, for callers that paint elsewhere).
    bool Prepare_Field(int32_t field);
    uint32_t Get_Field_Pixel(int16_t x, int16_t y) const;
    void Let_Field_Pixel(int16_t x, int16_t y, uint32_t colour);
    // The bitmap the display paints: the turned one for a turned recording.
    const cDIBSection &Displayed_Field_Bitmap() const;
    const cDIBSection &Frame_Bitmap() const { return m_Deint_Source[0]; }
    const cDIBSection &Field_Bitmap() const { return m_Deint_Target[0]; }
    const cDIBSection &Rotated_Bitmap() const { return m_Rotate_Target; }
    bool RGB_interlaced_header();
    void Set_RGB_interlaced(bool on);
    bool Display_Rotated() const { return m_Display_Rotated; }
    // Raised when the field bitmap had to be made again at another size.
    std::function<void()> onMismatchSize;

    // ---- counts and times
    int32_t num_Frames() const { return m_Num_Frames; }
    int16_t KX3_Num_Frames();
    int16_t KX3_Num_fields() const { return m_Num_RGB_Frames; }
    int16_t Num_fields() const;
    int16_t Num_Header_RGB_frames() const { return m_Header_Frames; }
    int16_t Num_Calculated_RGB_frames() const { return m_Calculated_Frames; }
    int16_t Width() const { return m_Width; }
    int16_t Height() const { return m_Height; }
    int16_t mill_per_Frame();
    int16_t Seconds();
    int16_t Field_To_Show() const { return int16_t(m_Field_To_Show); }
    int32_t Effective_time() const;
    QString Formatted_Time() const;
    int32_t Timestamp_long() const;

    // ---- header values: the header object of the recording (created on first use)
    Cls_XML_header &header();
    QString Event_name();
    void setEvent_name(const QString &name); // writes the header at once
    bool is_Strivela();

private:
    void resetOpenState();
    void clearHeaderObject();
    bool readRecord(int16_t m);
    void drawCorruptedFrame();
    void makeFieldFromFrame(bool readFailed);
    void paintBitmap(const cDIBSection &bitmap, PictureBox &box);
    bool rotateInto(const cDIBSection &source, const char *mismatchMessage);
    void report(const std::exception &e, int line, const QString &location, const QString &extra = {});
    void message(const QString &text);

    // identity and file
    int16_t m_index = 0;
    QString m_ID;
    QString m_File_Name;
    QString m_file_suffix;
    RawFile m_file;
    bool m_Read_only = false;
    int64_t m_Last_File_Length = 0;

    std::unique_ptr<Cls_XML_header> m_XML_header;

    // writing
    std::vector<uint8_t> m_RGB_Sample; // the whole record to write, N + 58 bytes
    int32_t m_Buffer_Size = 0;         // N
    int32_t m_RGB_frames_appended = 0;
    int32_t m_Measured_Sample_Size = 0;
    int32_t m_Smallest_JPG = 999999;
    int32_t m_Largest_JPG = 0;
    int16_t m_Segments_Num = 0;
    int16_t m_Initial_Quality = 80;
    int32_t m_Dropped_Frames = 0;
    bool m_Drop_Reported = false;
    bool m_No_File_Reported = false;
    bool m_Full_Reported = false;

    // new recording settings
    int32_t m_Cropped_X = 0;
    int32_t m_Cropped_Y = 0;
    bool m_New_Interlaced = false;
    bool m_New_Rotated = false;
    int16_t m_New_Topdelim = 0;
    QString m_Codec_Name = QStringLiteral("Intel");
    bool m_RGB_Mode = false;

    // open recording
    int64_t m_mfrva = kx3::kFirstRecordPos;
    int32_t m_Sample_Size = 0;
    int32_t m_Header_Sample_Size = 0;
    int32_t m_Actual_Sample_Size = 0;
    int16_t m_Num_RGB_Frames = 0;
    int16_t m_Header_Frames = 0;
    int16_t m_Calculated_Frames = 0;
    bool m_Samplesize_Error = false;
    bool m_Numsamples_Error = false;
    int16_t m_Width = 0;
    int16_t m_Height = 0;
    bool m_Interlaced = false;
    bool m_Display_Rotated = false;
    int32_t m_Num_Frames = 0;
    int32_t m_Num_Fields = 0;
    int32_t m_Mill_per_Frame = 0;
    int32_t m_Mill_per_Field = 0;
    int16_t m_JPEG_Quality = 0;
    QString m_RGB_Fourcc;
    int16_t m_Top_Delimiter = 0;

    // reading
    std::vector<uint8_t> m_Read_Sample;
    kx3::SampleHeader m_Sample;
    bool m_Sample_Valid = false;
    int16_t m_Last_Read_Frame = 0;
    int32_t m_RGB_Checksum = 0;
    int32_t m_Current_Frame = 0;
    int32_t m_Frame_Time = 0;
    const uint8_t *m_Deint_Pixels = nullptr; // pixels the de-interlacing reads
    int64_t m_File_Reads = 0;
    int64_t m_Decodes = 0;

    // display
    cDIBSection m_Deint_Source[3];
    cDIBSection m_Deint_Target[3];
    cDIBSection m_Rotate_Source;
    cDIBSection m_Rotate_Target;
    int32_t m_Current_Field = 0;
    int32_t m_Field_To_Show = 0;
    int16_t m_Displayed_Frame = 0;
    int32_t m_Prepared_Field = 0;
    bool m_Deint_Size_Mismatch = false;
    int16_t m_Start_Frame = 0;
    float m_Effective_Time = 0;
};
