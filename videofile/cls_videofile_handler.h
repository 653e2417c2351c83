#pragma once
#include "platform/dv_codec.h"
#include "videofile/captured_frames.h"
#include "videofile/cdibsection.h"
#include "videofile/frame_decode_ahead.h"
#include "videofile/frame_painter.h"
#include "videofile/kx3_format.h"
#include "videofile/legacy_state.h"
#include "videofile/avi_file_state.h"
#include "platform/raw_file.h"
#include "videofile/recording.h"
#include "videofile/sample_record.h"
#include "videofile/shown_picture.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class Cls_XML_header;
struct GraphObjectValues;
class PictureBox;
class QPainter;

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
    // The recording kinds reach the object's inside only through their base's protected members.
    friend class videofile::Recording;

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
    // The system's kind of the drive the open file lies on (a drive-type code); 0 when closed.
    int32_t DriveType() const { return m_Drive_Type; }
    QString Drive_Root() const { return m_Drive_Root; }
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
    void setCropped_Y(int32_t y); // also makes the compression bitmap of the buffered path at that size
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
    // The system's error number of the record write that failed since the recording was opened, else 0.
    // Once one has failed (a full disk), no further record is written to it: its frames stay whole.
    int Write_Error() const { return m_Write_Error; }

    // Largest JPEG buffer a record set up in memory may have.
    static constexpr int32_t kWorkBufferCapacity = 999999;

    // ---- appending (buffered path, cls_videofile_handler_buffered.cpp): the frames of a segment kept
    // in videofile::g_Captured_Frames (items from 1) are compressed here and appended at its end.
    // Fixes the JPEG buffer size N from three frames of the collection and writes it into the header.
    void Calculate_Compressed_Size(const videofile::Frame_Collection &collection);
    // Compresses item n until its JPEG fits N and writes its record; false when nothing was written.
    bool Append_RGB_Frame(int16_t item);
    // The JPEG of item n at a quality in the work buffer; false (reported) when none was made.
    bool Compress_Frame(int16_t item, int16_t quality);
    void Compress_and_Write_RGB_frame() {}
    void Open_kx3_for_Append();
    // Writes the record set up by Setup_RGB_sample at the current position.
    void Append_RGB_sample();
    int32_t Rounded_Compressed_Size() const { return m_Rounded_Compressed_Size; }
    void Clear_before_compressing_RGB_collection();
    void xWrite_Compression_Statistics();
    void DIB_to_File(bool, const std::vector<const cDIBSection *> &, const cDIBSection *) {}
    int32_t Largest_Written_JPG() const { return m_Largest_Written_JPG; }
    int16_t Reduced_Quality_Count() const { return m_Reduced_Quality_Count; }
    int16_t Lowest_Quality() const { return m_Lowest_Quality; }
    int32_t Last_JPG_Length() const { return m_Last_JPG_Length; }
    const cDIBSection &Compression_DIB() const { return m_Compression_DIB; }

    // ---- compression statistics in the header
    int32_t Largest_JPG();
    void setLargest_JPG(int32_t size);
    int32_t Smallest_JPG();
    int16_t Segments_Num();
    int16_t Measured_fps();
    QString RGB_Max_Seen_size();
    void setRGB_Max_Seen_size(const QString &text);
    QString RGB_Comp_Threshold();
    void setRGB_Comp_Threshold(const QString &text);
    int32_t RGB_Image_size();
    int32_t RGB_Compressed_buffer_Size();
    void setRGB_fourcc(const QString &text);
    void setRGB_JPEG_codec(const QString &text);
    QString DIB_sizes() const;

    // ---- file tools
    // -1 when the file exists but another process holds a lock on it, 0 when
    // it is free, -999 when it does not exist.
    static int16_t IsFileInUse(const QString &name);
    // Compares the header's record size with the distance of the first two record markers.
    void Analyze_Sample_Length(const QString &name);
    void Dump_XML_Header(const QString &fileName);
    // Writes the text into "dumpxml.xml" in the data folder.
    void Dump_XML_String(const QString &text);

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
    // The header's RGB_sample_size, in memory.
    void setRGB_Sample_Size(int32_t size);
    int32_t Header_RGB_Sample_size() const { return m_Header_Sample_Size; }
    int32_t Actual_RGB_Sample_size() const { return m_Actual_Sample_Size; }
    bool RGB_samplesize_error() const { return m_Samplesize_Error; }
    bool RGB_Numsamples_error() const { return m_Numsamples_Error; }
    int16_t RGB_read_JPG_quality() const { return m_JPEG_Quality; }
    int32_t Frame_Time() const { return m_Frame_Time; }
    int16_t Last_Read_Frame() const { return m_Last_Read_Frame; }
    // Records of the open recording found damaged so far (1-based), in order.
    std::vector<int16_t> Damaged_Records() const { return {m_Damaged_Records.begin(), m_Damaged_Records.end()}; }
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
    // The bitmap the display paints: the turned one for a turned recording. The display paints
    // straight from the frame; these bitmaps are made when first asked for after a step.
    const cDIBSection &Displayed_Field_Bitmap() const;
    // The picture shown last, field or whole frame, turned or not, read in place; empty until
    // something of the open recording is shown. Marks set with Let_Field_Pixel are in it.
    videofile::ShownPicture Shown_Picture() const;
    // Paints the picture shown last again (after marks were set in it).
    void Draw_Current_Picture(PictureBox &box);
    const cDIBSection &Frame_Bitmap() const { return m_Painter.framePicture(); }
    const cDIBSection &Field_Bitmap() const { return m_Painter.madeField(); }
    const cDIBSection &Rotated_Bitmap() const { return m_Painter.madeRotated(); }
    bool RGB_interlaced_header();
    void Set_RGB_interlaced(bool on);
    bool Display_Rotated() const { return m_Painter.rotated(); }
    // The last field shown had to make its field bitmap again at the frame's size.
    bool Deint_Size_Mismatch() const { return m_Deint_Size_Mismatch; }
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

    // ---- heat, lane and goal-line values (header, heat record 1, lanes 0 to 15)
    void Get_Goalline(int16_t &x1, int16_t &y1, int16_t &x2, int16_t &y2);
    void Set_Goal_Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Fix_Goal_Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2); // writes the header
    int16_t Lane_count();
    void setLane_count(int16_t n); // writes the header
    void File_Lane_Pos(int32_t lane, int32_t x, int32_t y);
    int16_t LaneX(int16_t lane);
    int16_t LaneY(int16_t lane);
    bool Lanes_locked();
    void setLanes_locked(bool on); // writes the header
    QString Heat_ID(int16_t heat);
    void setHeat_ID(int16_t heat, const QString &id);
    void Update_Heat_ID(int16_t heat, const QString &id); // writes the header
    QString Heat_comment(int16_t heat);
    void setHeat_comment(int16_t heat, const QString &text);
    int32_t Heat_result(int16_t heat, int16_t lane);
    void setHeat_result(int16_t heat, int16_t lane, int32_t ms);
    int32_t Heat_time(int16_t heat, int16_t lane); // 0 without a file name
    void setHeat_time(int16_t heat, int16_t lane, int32_t ms);
    int32_t Heat_Clicktime(int16_t heat, int16_t lane);
    void setHeat_Clicktime(int16_t heat, int16_t lane, int32_t ms);
    int32_t Heat_Goalfield(int16_t heat, int16_t lane);
    void setHeat_Goalfield(int16_t heat, int16_t lane, int32_t field);
    int32_t Start_local_Mill_Time(int16_t heat); // 0 without a file name
    void setStart_local_mill(int16_t heat, int32_t ms);
    int32_t Start_PC_Mill_time(int16_t heat); // 0 without a file name
    void setStart_PC_mill(int16_t heat, int32_t ms);
    int32_t Start_HDMI_events(int16_t heat);
    void setStart_HDMI_events(int16_t heat, int32_t count);
    void Set_Multi_Start(int16_t heat);   // writes the header
    void Clear_Multi_Start(int16_t heat); // writes the header
    void Clear_Heats();
    int32_t Heat_Start_Correction(int16_t heat);
    void setHeat_Start_Correction(int16_t heat, int32_t ms); // writes the header
    QString Capture_source();
    void setCapture_source(const QString &text);
    QString Capture_property();
    void setCapture_property(const QString &text);
    void setSelected_crop(const QString &text);
    QString Capture_sample_size();
    void setCapture_sample_size(const QString &text);
    QString Actual_sample();
    QString Strivela_Marathon_Class_Name(int16_t cls);
    void setStrivela_Marathon_Class_Name(int16_t cls, const QString &text);
    QString Strivela_Marathon_Class_Start(int16_t cls);
    void setStrivela_Marathon_Class_Start(int16_t cls, const QString &text);
    QString Hdr_spare1();
    void setHdr_spare1(const QString &text);
    void xSet_Time(int32_t, int32_t) {}

    // ---- other header values
    bool Show_goalline();
    void setShow_goalline(bool on);
    bool Lanes_flipped();
    void setLanes_flipped(bool on);
    bool Lanes_Visible();
    void setLanes_Visible(bool on);
    bool Lanes_reversed();
    void setLanes_reversed(bool on);
    bool RGB_Rotated();
    // The stream block holding this flag is in no header this program builds:
    // false (and nothing changed) when it could not be stored.
    bool setrotated(bool on);
    QString Creation_date();
    void setCreation_date(const QString &text);
    QString Last_Capture_time();
    void setRunning_Fps(int16_t fps);
    QString Computer_name();
    QString Computer_CPUInfo();
    QString CPU_bitness();
    QString OS_bitness();
    QString OS_version();
    QString Capture_Info();
    void setCapture_Info(const QString &text);
    QString Phidget_serial();
    void setPhidget_serial(const QString &text);
    QString Program_ID();
    QString Program_Major();
    QString Program_Minor();
    QString Program_Revision();
    void setNum_Lanes(int16_t n);
    bool Start_Lane_Zero();
    void setStart_Lane_Zero(bool zero);
    int16_t Start_lane();
    QString Marathon_mode();
    QString File_comment1();
    void setFile_comment1(const QString &text);
    QString comment(int16_t n);
    void setcomment(int16_t n, const QString &text);
    QString Subject_name();
    void setSubject_name(const QString &text);
    QString SpecApp();
    void setSpecApp(const QString &text);
    bool Has_XML();
    void setGolfing(bool on);
    void Set_Frames_no(int16_t n); // writes the header

    // ---- the recording's properties text (empty without a file name)
    QString KX3_Properties();

    // ---- own values of the object (older formats give these meaning; a .kx3 recording does not)
    // From the DV extra-data block of the frame read last (0 for a .kx3 recording).
    int16_t Lap_Count() const;
    int16_t Kenn_Camera() const;
    // Stream 1's rotation of an older multi-stream file; false for AVI and .kx3 recordings.
    bool rotated() const;
    bool Is_Deinterlaced() const { return m_Deinterlaced; }
    void setDeinterlaced(bool on) { m_Deinterlaced = on; }
    bool is_DV() const;
    bool Has_DV_Header() const;
    int32_t Percentage() const; // of the frames, where the older-format reader stands
    // Data of the last "JUNK"/"JUNQ" chunk of an AVI file; 0 for every other kind.
    int32_t JUNK_pos() const;
    int16_t Video_Offset() const { return m_Video_Offset; }
    void setVideo_Offset(int16_t v) { m_Video_Offset = v; }
    int32_t Capture_mill_time() const { return 0; }
    int32_t Frame_time() const { return 0; }
    QString Timestamp_formatted() const;
    // The frame the older-format reader read last (0 for a .kx3 recording).
    int32_t Frame_in_store() const { return m_Legacy.frameInStore; }
    int32_t xCurrent() const { return m_Current_Field; }
    int32_t Current_net() const { return m_Current_Field - m_Start_Frame + 1; }
    // The older-format overlay blend: a .kx3 recording has no overlay, so this repaints the field.
    void A_Blend(PictureBox &box);
    void setOverlay(int16_t v) { m_Painter.setOverlay(v); }
    void setBlend_faktor(int16_t v) { m_Painter.setBlendFactor(v); }
    void set_Synchtype(int16_t v) { m_Synch_Type = v; }
    int16_t Synch_type() const { return m_Synch_Type; }
    // The screen's drawing context handed over by the capture station and the
    // replay window; kept for the older-format display, nothing is made from it here.
    void Set_Screen_HDC(quintptr hdc) { m_Screen_HDC = hdc; }
    quintptr Screen_HDC() const { return m_Screen_HDC; }
    // The overlay bitmaps the older-format display sizes and fills.
    cDIBSection &Overlay_Source() { return m_Painter.overlaySource(); }
    cDIBSection &Overlay_Target() { return m_Painter.overlayTarget(); }
    cDIBSection &Overlay_First_Frame() { return m_Painter.overlayFirstFrame(); }

    // ---- older DV-based recordings: KXV1 (.kx1/.kx2), .sdv and plain .dv
    // (cls_videofile_handler_legacy.cpp)
    bool Get_KXV_header(); // false when it failed (and reported)
    void Write_KXV_header();
    void Write_KXV_header_len();
    void Initiate_KXV_File();
    void Add_Header_padding();
    void Append_DV_frame(const uint8_t *frame);
    void Write_DV_frame(const uint8_t *frame);
    void Write_frame(const uint8_t *frame);
    // Writes the open recording's frames (stream 1) into a complete KXV1 file beside it.
    bool Convert_TO_KX2();
    void ReCreate_XML_header();
    void Initiate_KX3_File();
    // Older DV writing and reading helpers (cls_videofile_handler_dv_write.cpp).
    // Appends one frame on a worker thread; the next call, Close_File and the
    // object's end wait for it. A write that failed is not counted.
    void Append_DV_frame_asynch(const uint8_t *frame);
    // Writes the DV header record of an open .sdv file back at its start.
    void Rewrite_DV_header();
    void setRead_to_Memory(bool on) { m_Read_to_Memory = on; }
    // Reads the whole open recording into memory; frames of .kx1/.kx2 are then copied from there.
    void Read_File_to_Memory();
    bool In_Memory() const { return m_Legacy.inMemory; }
    // Reads the XML text (its length from the KXV1 header in memory) from the current file position.
    void Get_KX3_header();
    // A copy of the header object's XML text, valid until the next call.
    const char *XML_Header_addr();
    // Reads frame n (from 1; 0 or less reads frame 1) of a stream into the
    // frame buffer; false when the frame is not in the file.
    bool Read_Frame(int32_t n, int16_t stream = 1);
    // The DV frame read last (frame size bytes), or nullptr.
    const uint8_t *Frame_address() const;
    int32_t Frame_size() const { return m_Legacy.frameSize; }
    int16_t Num_Video_streams() const { return m_Legacy.streams; }
    int32_t num_Calculated_frames() const { return m_Legacy.calculatedFrames; }
    int32_t DV_frames_appended() const { return m_Legacy.dvFramesAppended; }
    int32_t DV_Offset() const { return m_Legacy.dvOffset; }
    bool NTSC() const { return m_Legacy.ntsc; }
    int32_t Clip_length() const { return m_Legacy.clipLength; }
    int32_t Field_time() const { return m_Mill_per_Field; }
    bool File_Initiated() const { return m_Legacy.fileInitiated; }
    bool Has_Model() const { return m_Legacy.hasModel; }
    QString video_codec() const { return m_Legacy.codec; }
    int32_t Legacy_Frame_in_store() const { return m_Legacy.frameInStore; }
    // Decodes the header of the frame read last (time code, field rate, camera values).
    void Parse_DV_header();
    // Decodes the frame read last into the frame bitmap; false (corrupted-frame picture) when it is no DV frame.
    bool Decode_DV_frame();
    void Draw_Frame(int32_t frame, PictureBox &box, int16_t stream = 1);
    void Read_Stream_Info();
    void Set_Multi_Stream_Size();
    int16_t stream_from_pos(int16_t pos) const;
    const videofile::StreamInfo &Stream_info(int16_t stream) const { return m_Legacy.streamTable[stream - 1]; }
    QString Property_String();
    // AVI chunk layer: the general open routine opens no .avi file, so these act
    // on whatever file is open (cls_videofile_handler_avi.cpp).
    const clsAVIInfo &AVI_Info() const { return aviOrNone().info; }
    void Parse_Chunks();
    void read_AVI_XML_string();
    bool Get_AVI_indexes(const QString &text);
    bool Read_OpenDML_Index();
    void Close_AVIFunctions() {}
    void setGolf_header(bool on) { m_Golf_Header = on; }
    const avi_chunks::Positions &AVI_Chunk_Positions() const { return aviOrNone().positions; }
    const avi_chunks::Index &AVI_Index() const { return aviOrNone().index; }
    // Header records of an open .avi file (cls_videofile_handler_avi_write.cpp).
    void Read_Headers();
    const avi_headers::Headers &AVI_Headers() const { return aviOrNone().headers; }
    // The stream header's and stream format's data as Read_Headers read them.
    void get_AVI_strh(int32_t &length, const uint8_t *&address) const;
    void get_AVI_strf(int32_t &length, const uint8_t *&address) const;
    // The in-memory "avih" chunk header and the 56-byte main header.
    const uint8_t *AVI_Chunk_addr() const { return aviOrNone().headers.avihChunk.data(); }
    const uint8_t *AVIINFO_addr() const { return aviOrNone().headers.mainHeader.data(); }
    // Appends the program's own chunks behind the RIFF data; false (with a message) when nothing was written.
    bool Append_XML_header();
    bool Append_DV_header();
    // Writes the in-memory RIFF header at the start of the file; false when none was read.
    bool Rewrite_AVI_Header();
    // Stores 1000000 / fps microseconds per frame in the file's main header; 0 raises error 11.
    void Force_Framerate(int32_t fps);
    int32_t Index_flag(int32_t frame) const;
    int16_t Synch_time(float ms);
    int32_t Synch_percentage(int16_t percent);
    int16_t Synch_model(int16_t modelFrame);

public:
    // The kind of the recording named, chosen by the open routine (none for an unknown name).
    bool Is_Kind(videofile::RecordingKind kind) const { return m_Recording && m_Recording->kind() == kind; }
    // Frames carry capture times: an elapsed time can be worked out for the field shown.
    bool Has_Frame_Times() const { return m_Recording && m_Recording->hasFrameTimes(); }

private:
    // The one place that looks at a file name's suffix.
    void chooseRecording(const QString &name);
    std::unique_ptr<videofile::Recording> m_Recording;
    // A .kx3 recording's segment ends: its frames and compression sizes go into the header (recording_kx3.cpp).
    void closeKx3Segment();
    bool openLegacy(int64_t length, bool (cls_VideoFile_handler::*openKind)(int64_t));
    // Reads count bytes at pos into the frame group as frame n (from memory when read in).
    bool readGroupAt(int64_t pos, int64_t count, int32_t n, bool mayUseMemory);
    void writeAviXml();
    QString kx3PropertiesText();
    int16_t headerFrameTime(int16_t fallback);
    bool openPlainDv(int64_t length);
    bool openSdv(int64_t length);
    bool openKxv1(int64_t length);
    bool openAvi(int64_t length);
    bool readAviFrame(int32_t n);
    // Frame n's chunk as the index in use names it (idx1 first, else OpenDML); n within the index.
    avi_chunks::FrameChunk aviFrameChunk(int32_t n) const;
    // True when every frame of the index in use is a whole video chunk of the movie list.
    bool aviIndexNamesFrames();
    // The open AVI recording's file state; nullptr when the open kind is another.
    videofile::AviFileState *aviFile() const { return m_Recording ? m_Recording->aviFile() : nullptr; }
    // The same, or an empty state that finds nothing.
    const videofile::AviFileState &aviOrNone() const;
    bool m_Read_to_Memory = false;
    // The DV frame read last decoded into a bitmap of the painter.
    bool decodeCurrentInto(cDIBSection &target);
    QByteArray m_XML_Copy;
    void waitAsynchWrite();
    bool isLegacyDv() const { return m_Legacy.plainDv || m_Legacy.dvContainer || m_Legacy.aviDv; }
    void readFramePicture(int16_t frame);
    void writeKxvXml();
    void closeKxv1();
    platform::DvDecoder m_Dv_Decoder;
    bool m_Golf_Header = false;
    videofile::LegacyState m_Legacy;

public:
    // ---- further members of the object (cls_videofile_handler_members.cpp)
    // File dates as local "yyyy-MM-dd HH:mm:ss"; a missing file throws error 53.
    QString DateCreated() const;
    QString DateLastModified() const;
    // Entry n (1 to 6) of the older formats' per-position table: the stream at that camera position, 0 for none.
    int16_t Pos_In_File(int16_t n) const;
    void Seek_end() {}
    // The frame bitmaps read in by the older formats' whole-file read.
    std::vector<std::unique_ptr<cDIBSection>> &Frame_Collection() { return m_Painter.collection(); }
    void Clear_Collection() { m_Painter.collection().clear(); }
    // The record to write holds a JPEG buffer of this size (1 to kWorkBufferCapacity).
    void Initialize_RGB_sample(int32_t size);
    // Fills the record to write; false (nothing changed) when the frame is larger than its buffer.
    bool Setup_RGB_sample(int32_t captureLocal, int32_t captureMill, const uint8_t *frame, int32_t size,
                          int16_t quality, int16_t width, int16_t height, int32_t frameEvents);
    const std::vector<uint8_t> &RGB_sample() const { return m_RGB_Sample; }
    void Force_num_Streams(int16_t n);
    // Progress of appending and of reading a whole recording in.
    std::function<void()> onAppendpct;
    std::function<void()> onAppendFinished;
    std::function<void(int16_t)> onPrereadpct; // percentage done, -1 at the end
    std::function<void()> onStartPreread;
    std::function<void()> onEndPreread;
    // Measures the record size from the distance of the first two "RGBS" markers.
    void Find_RGB_Sample_Size();
    void Position_after_XML_header();
    void Read_All_RGB_Frames();
    bool Read_RGB_Headers();
    int32_t RGB_startmill();
    int32_t Old_HeatStart() const { return 0; }
    int16_t xField_To_Show() const { return int16_t(m_Field_To_Show); }
    int16_t flip() const { return int16_t(m_Painter.flip()); }
    void setflip(int16_t v) { m_Painter.setFlip(v); }
    void Set_Field_Pixel(int32_t x, int32_t y, uint32_t colour);
    // The bitmaps the display paints from (the drawing contexts of the field, the frame and the turned picture).
    const cDIBSection &DEint_HDC() const { return m_Painter.madeField(); }
    const cDIBSection &NonInt_HDC() const { return m_Painter.framePicture(); }
    const cDIBSection &Rotated_HDC() const { return m_Painter.madeRotated(); }
    // AVI data streams and channel names.
    bool Has_Text_Stream() const { return !aviOrNone().index.text.empty(); }
    // The chunk of data-stream entry n (from 1); empty without one.
    QByteArray Get_Text_buffer(int32_t entry);
    // Rewrites the data chunk of the frame held; false (with a message) when it does not fit.
    bool Put_Text_buffer(const QByteArray &data);
    QString Data_Channel_Name(int16_t channel);
    void Write_channel_name(int16_t channel, const QString &name);
    // Older-format bookkeeping.
    void Calculate_Number_of_Fields();
    void Clear_in_Store();
    bool Wide_Screen();
    // Values of older formats a recording of this program never sets.
    int16_t impact_pos() const { return 0; }
    int16_t Impact_Time();
    int16_t Model_frame_at_Impact() const { return 0; }
    int16_t Front_View_Width() const { return 0; }
    int16_t Front_View_Height() const { return 0; }
    int16_t AVI_length_Seconds() const { return 0; }
    int16_t SelRect_top() const { return 0; }
    int16_t SelRect_left() const { return 0; }
    int16_t SelRect_right() const { return 0; }
    int16_t SelRect_bottom() const { return 0; }
    int16_t SelRect_width() const { return 0; }
    int16_t Selrect_Height() const { return 0; }
    int32_t Bench_rotate() const { return 0; }
    int32_t Bench_rotate_asm() const { return 0; }
    int32_t Bench_deint() const { return 0; }
    int32_t Bench_mirror() const { return 0; }
    int32_t Bench_decomp() const { return 0; }
    int32_t Bench_draw_to_picture() const { return 0; }
    int32_t Bench_draw_to_DC() const { return 0; }
    QString Hash_atype() const { return {}; }
    int16_t model_Frame() const { return 0; }
    int16_t Weight_percent() const { return 0; }
    int16_t Club_Speed() const { return 0; }
    void setOwner(const QString &owner) { m_Owner = owner; }
    void Tolerances(int16_t hue, int16_t saturation, int16_t luminance) { m_Tolerances = {hue, saturation, luminance}; }
    void setShow_Single_Stream(int16_t v) { m_Show_Single_Stream = v; }
    // Header values of the stream blocks (only older multi-stream files have them).
    void Set_stream_active(int16_t pos, bool on);
    bool pos_Active(int16_t pos);
    int16_t Active_Streams();
    void Set_Start_frame();
    void Set_End_frame();
    void Clear_Start_Frame();
    void Clear_End_Frame();
    void Set_Selrect_stream1(int16_t bottom, int16_t left, int16_t right, int16_t top);
    QString Camera_ID(int16_t stream);
    void setCamera_ID(int16_t stream, const QString &id);
    float model_size_factor();
    int16_t model_X_offset();
    int16_t model_Y_offset();
    QString Model_FileName();

    // ---- golf block and dog-race block of the header (cls_videofile_handler_families.cpp)
    QString Venue();
    void setVenue(const QString &text);
    QString Must_print();
    void setMust_print(const QString &text);
    QString Selection_Box();
    void setSelection_Box(const QString &text);
    QString Graded_at();
    void setGraded_at(const QString &text);
    QString Grade_slice();
    void setGrade_slice(const QString &text);
    QString Grade_direction();
    void setGrade_direction(const QString &text);
    QString Grade_top();
    void setGrade_top(const QString &text);
    QString Grade_toe();
    void setGrade_toe(const QString &text);
    QString Grade_club();
    void setGrade_club(const QString &text);
    QString Grade_comment();
    void setGrade_comment(const QString &text);
    QString anp_filename();
    void setanp_filename(const QString &text);
    QString Kenn_event();
    void setKenn_event(const QString &text);
    QString Kenn_Heat_ID();
    void setKenn_Heat_ID(const QString &text);
    QString Kenn_Heat_Name();
    void setKenn_Heat_Name(const QString &text);
    QString Kenn_Heat_Length();
    void setKenn_Heat_Length(const QString &text);
    QString Kenn_start_DateTime();
    void setKenn_start_DateTime(const QString &text);
    QString Kenn_Goal_Finish();
    void setKenn_Goal_Finish(const QString &text);
    QString Kenn_Goal_Split();
    void setKenn_Goal_Split(const QString &text);
    QString Kenn_box_delay();
    void setKenn_box_delay(const QString &text);
    QString Player_name();
    void setPlayer_name(const QString &name); // writes the header
    QString anp_line(int16_t line);
    void setanp_line(int16_t line, const QString &text);
    QString Player_Comment();
    void Update_Player_Comment(const QString &fileName, const QString &comment); // writes the header
    bool Graded_active();
    void setGraded_active(bool on);
    bool Has_weight_data();
    int16_t Trimmed_start();
    void setTrimmed_start(int16_t field);
    int16_t Trimmed_end();
    void setTrimmed_end(int16_t field);
    int16_t anp_file_lines();
    void setanp_file_lines(int16_t n);
    int16_t Impact_field();
    int16_t Top_field();
    void Set_Specific_Impact_Field(int32_t field); // writes the header
    void Set_This_Impact_Frame();                  // writes the header
    void Set_Specific_Top_Frame(int32_t field);    // writes the header
    void Save_Graph_object(int16_t n, const GraphObjectValues &values);
    void Load_Graph_object(int16_t n, GraphObjectValues &values);
    QString Kenn_Dog_name(int16_t box);
    void setKenn_Dog_name(int16_t box, const QString &name);
    QString Kenn_Goal_compensation();
    void setKenn_Goal_compensation(const QString &text);
    QString Kenn_Split_compensation();
    void setKenn_Split_compensation(const QString &text);
    void setKenn_split_firewire_ID(const QString &id);
    void setKenn_goal_firewire_ID(const QString &id);
    int32_t Kenn_heat_start_local();
    void setKenn_heat_start_local(int32_t ms);
    int32_t Kenn_start_HDMI_events();
    void setKenn_start_HDMI_events(int32_t count);
    int32_t Kenn_start_PC_mill();
    void setKenn_start_PC_mill(int32_t ms);
    int32_t Kenn_Heat_time(int16_t box, bool split);
    void setKenn_Heat_time(int16_t box, bool split, int32_t ms);
    int32_t Kenn_Heat_Click_Time(int16_t box);
    void setKenn_Heat_Click_Time(int16_t box, int32_t ms);
    int16_t Kenn_heat_frame(int16_t box);
    void setKenn_heat_frame(int16_t box, int16_t frame);
    int16_t Kenn_split_frame(int16_t box);
    void setKenn_split_frame(int16_t box, int16_t frame);
    bool Kenn_dead_heat(int16_t box);
    void setKenn_dead_heat(int16_t box, bool on);
    // ---- older-format display and layout values (cls_videofile_handler_legacy_display.cpp)
    void Player_index(int16_t index) { m_index = index; }
    // Also the header's stream count.
    void Num_write_streams(int16_t n);
    void calculate_luminance() {}
    bool Linear_buffer() const { return false; }
    bool is_Start_Cam() const { return false; }
    int32_t xTime_stamp() const { return 0; }
    bool has_selrect() const { return false; }
    int16_t Stream_Offset(int16_t stream);
    void setStream_Offset(int16_t stream, int16_t fields); // streams 1 to 3, in memory
    // Length of the first AVI data-stream chunk; 0 without a data stream.
    int16_t Text_Length() const;
    // Frame n of stream 1: its length and bytes; false when it is not in the file.
    bool Get_Frame(int32_t frame, int32_t &length, const uint8_t *&address);
    // The next display decodes again.
    void Force_Reread_Frame()
    {
        m_Last_Read_Frame = 0;
        m_Painter.decodedFrame = {};
        m_Reduced_Only_Frame = 0;
    }
    // ---- older-format overlay and field painters (cls_videofile_handler_legacy_paint.cpp)
    // Frame 1 of stream 1 into the first-frame overlay bitmap (nothing while that bitmap is empty).
    void Read_ff();
    // Makes the three overlay bitmaps once; stores the current picture in the first-frame bitmap.
    void Store_OL_Source();
    // Line-doubles the field to show of source into target (same size); false when the sizes differ.
    bool Deinterlace_DIBS(cDIBSection &target, const cDIBSection &source);
    void Fill_PBox(PictureBox &box);
    // Frame n at one picture pixel per box pixel, moved by the pan.
    void Draw_Panned_frame(int32_t frame, PictureBox &box, int16_t panX, int16_t panY);
    // The frame read last, stretched over (0, 0, width, height).
    void Blit_Frame(QPainter &painter, int32_t width, int32_t height);
    // A field de-interlaced by the image library; a frame is decoded once for both its fields.
    void Draw_field_3(int32_t field, PictureBox &box, bool reversed, int16_t stream, bool rotate);
    // A field by line doubling.
    void Draw_Field(int32_t field, PictureBox &box, bool reversed, int16_t stream);
    void Draw_field_multi2(int32_t, PictureBox &) {}
    void Draw_field_multi3(int32_t, PictureBox &) {}
    // Frame n into the overlay "source" or "target" bitmap; any other text paints nothing.
    void Store_frame(int32_t frame, const QString &which);
    void Restore_target(int32_t frame);
    void Reset_Overlay(PictureBox &box);
    // Writes the text buffer back into the data-stream chunk of frame n; false when nothing was written.
    bool Rewrite_Text_Buffer(int16_t frame);
    // The data-stream chunk of the AVI frame read last (nullptr without one).
    const char *text_adress() const;
    int32_t Text_buffer_length() const { return int32_t(m_Legacy.textBuffer.size()); }
    void setText_buffer(const QByteArray &text) { m_Legacy.textBuffer = text; }
    int32_t Decoded_frame(int16_t stream) const
    {
        return stream >= 1 && stream <= 3 ? m_Painter.decodedFrame[size_t(stream - 1)] : 0;
    }
    const cDIBSection &Field_Output() const { return m_Painter.fieldOutput(); }
    const cDIBSection &Field_Target(int16_t stream) const { return m_Painter.field(std::clamp<int16_t>(stream, 1, 3)); }
    // Repaint without reading.
    void Refresh_frame(int32_t frame, PictureBox &box);
    void Refresh_field(PictureBox &box, bool rotate);

    // ---- trace points in DV frames and their channels in the header (cls_videofile_handler_trace.cpp)
    static constexpr int32_t kTraceBlockAt = 48008; // in a DV frame
    static constexpr int32_t kTraceBlockSize = 88;
    using TraceRecord = std::array<uint8_t, kTraceBlockSize>;
    QString Trace_Name(int16_t channel);
    void setTrace_Name(int16_t channel, const QString &name);
    int32_t Trace_Color(int16_t channel);
    void setTrace_Color(int16_t channel, int32_t colour);
    bool Trace_Bezier(int16_t channel);
    void setTrace_Bezier(int16_t channel, bool on);
    int16_t Trace_Thickness(int16_t channel);
    void setTrace_Thickness(int16_t channel, int16_t thickness);
    // The point of a channel (1 to 10) at the field on display, in the current trace record.
    int16_t Trace_X(int16_t channel) const;
    int16_t Trace_Y(int16_t channel) const;
    void Update_Trace_Data(int16_t channel, int16_t x, int16_t y);
    void Clear_Trace_Data();
    void Clear_all_Traces();
    // Writes the frame read last back where it was read (.kx1/.kx2 only); false when nothing was written.
    bool Rewrite_DV_frame();
    void Read_Trace_Data();
    void Read_Trace_Array();
    void Get_Current_Trace_data(int16_t frame);
    void Trace_Array_Coords(int16_t channel, int32_t field, int16_t &x, int16_t &y) const;
    void Debug_Trace_Array() {}
    QString Debug_m_Trace_Data() const { return {}; }
    // The 192-byte "SSCD" extra-data block of DV frames (cls_videofile_handler_extra.cpp).
    static constexpr int32_t kExtraDataSize = 192;
    void Do_Read_DV_extra_data();
    // Writes the block back where it came from; false when nothing was written.
    bool Rewrite_DV_Extra_data();
    const uint8_t *Extra_Data_Addr() const { return Frame_address(); }
    const std::array<uint8_t, kExtraDataSize> &DV_Extra_Data() const { return m_Legacy.extra; }
    QString Read_Comment() const;
    void Write_comment(const QString &text);
    // Reads the open file through once (warming the system's cache), reporting progress.
    void Preread_File();
    // Decodes every frame of stream 1 into the frame collection.
    void Read_In_Bitmaps();
    const TraceRecord &Current_Trace_Record() const { return m_Trace_Current; }
    const TraceRecord &Read_Trace_Record() const { return m_Trace_Read; }

private:
    TraceRecord m_Trace_Current{};
    TraceRecord m_Trace_Read{};
    std::vector<TraceRecord> m_Trace_Array;
    uint8_t *traceBlockOfFrame();
    QString m_Owner;
    std::array<int16_t, 3> m_Tolerances{};
    int16_t m_Show_Single_Stream = 0;
    QByteArray dataChannelField(int16_t channel, int64_t &pos);

private:
    void resetOpenState();
    void clearHeaderObject();
    // Why a record could not be read: no description when it is not in the file; a description for
    // a damaged record or a failed read, with the error number to report (0: not reported).
    struct RecordFault {
        int number = 0;
        QString description;
    };
    bool readRecord(int16_t m, RecordFault &fault);
    // Record m's head and bytes into p (m_Sample_Size bytes), counted nowhere.
    std::optional<kx3::SampleHeader> readRecordInto(int16_t m, uint8_t *p, RecordFault *fault = nullptr);
    // Records of the open recording found damaged, and those already reported.
    std::set<int16_t> m_Damaged_Records;
    std::set<int16_t> m_Reported_Records;
    void tellDamagedRecords();
    void tellDamagedFrameCount(int16_t framesFound);
    // A copy that stopped short: the header counts more whole records than the file holds.
    void tellShortRecording(int16_t headerFrames, int16_t framesFound);
    // Said once a run per recording and kind of damage, in a message box and the event log.
    void tellOnce(const char *damage, const QString &text);
    bool m_Quiet_Reads = false; // the open's own reads: one summary instead of a report each
    bool isJpegRecording() const;
    void decodeAheadAfter(int16_t shown);
    void drawCorruptedFrame();
    void makeFieldFromFrame(bool readFailed);
    // The frame bitmap made whole when the shown frame was decoded reduced only.
    void completeReducedFrame();
    // A progressive frame shown whole at half its size or less is decoded reduced
    // (cls_videofile_handler_reduced.cpp): false when that does not apply or fails.
    bool reducedDecodeFits(const QImage &canvas, int32_t &minWidth, int32_t &minHeight) const;
    bool showReducedFrame(int16_t frame, PictureBox &box);
    void sizeRecordBuffer(int32_t size);
    bool appendLimitReached();
    void dropFrame(const QString &why);
    // Writes the record at the append position from its head, the JPEG and the tail.
    bool writeRecord(const kx3::SampleRecord &record, const uint8_t *jpeg, const QString &location);
    // At most once a second of the capture clock: the recording synced to the disk on the worker.
    void syncWhileCapturing();
    void writeHeaderNow();
    void report(const std::exception &e, int line, const QString &location, const QString &extra = {});
    void message(const QString &text);

    // identity and file
    int16_t m_index = 0;
    QString m_ID;
    QString m_File_Name;
    QString m_file_suffix;
    RawFile m_file;
    bool m_Read_only = false;
    // Drive root and type of the open file, taken by the general open (cls_videofile_handler_drive.cpp).
    QString m_Drive_Root;
    int32_t m_Drive_Type = 0;
    void takeDriveType();
    // Read and write, or read only when the file may not be written; false with the error kept.
    bool openExisting();
    // How well records of this size line up with the file; -1 for a size no record can have.
    int recordsLineUp(int64_t fileLength, int64_t size);
    int64_t m_Last_File_Length = 0;

    std::unique_ptr<Cls_XML_header> m_XML_header;

    // writing
    std::vector<uint8_t> m_RGB_Sample; // a whole record set up by Setup_RGB_sample, N + 58 bytes
    int32_t m_Buffer_Size = 0;         // N
    kx3::RecordTail m_Record_Tail;     // padding and end marker of a record of N
    kx3::SampleRecord m_Record;        // the record written or set up last
    int32_t m_RGB_frames_appended = 0;
    int32_t m_Measured_Sample_Size = 0;
    int32_t m_Smallest_JPG = 999999;
    int32_t m_Largest_JPG = 0;
    int16_t m_Segments_Num = 0;
    int16_t m_Initial_Quality = 80;
    int32_t m_Dropped_Frames = 0;
    // buffered path
    int32_t m_Rounded_Compressed_Size = 0; // N, kept for later captures of this object
    int32_t m_Largest_Written_JPG = 0;
    int16_t m_Reduced_Quality_Count = 0;
    int16_t m_Lowest_Quality = 999;
    std::vector<uint8_t> m_JPG_Work_Buffer; // indices 0 to 1000000, made on first use
    cDIBSection m_Compression_DIB{QStringLiteral("m_Compression_DIB")};
    int32_t m_Last_JPG_Length = 0;
    const uint8_t *m_Last_JPG_Address = nullptr;
    int64_t m_First_Record_Pos = 0; // where Append_RGB_sample wrote the first record of a run
    bool compressItem(const videofile::Frame_Collection &collection, int16_t item, int16_t quality);
    bool openForAppend();
    // The JPEG buffer of records appended to the file named: its own records' size wins.
    int32_t appendBufferSize();
    bool m_Drop_Reported = false;
    bool m_No_File_Reported = false;
    bool m_Full_Reported = false;
    int m_Write_Error = 0;

    int16_t m_Video_Offset = 0;
    int16_t m_Synch_Type = 0;
    quintptr m_Screen_HDC = 0;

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
    std::optional<uint32_t> m_Last_Sync_Mill; // capture clock of the last periodic sync asked for
    int64_t m_Sync_Failures_Seen = 0;
    int16_t m_Calculated_Frames = 0;
    bool m_Samplesize_Error = false;
    bool m_Numsamples_Error = false;
    int16_t m_Width = 0;
    int16_t m_Height = 0;
    bool m_Interlaced = false;
    int32_t m_Num_Frames = 0;
    int32_t m_Num_Fields = 0;
    int32_t m_Mill_per_Frame = 0;
    bool m_Deinterlaced = false; // older AVI recordings: frames already split into fields
    int32_t m_Mill_per_Field = 0;
    int16_t m_JPEG_Quality = 0;
    QString m_RGB_Fourcc;
    int16_t m_Top_Delimiter = 0;

    // reading
    // Head and buffer of the record read last; made without zeroing, as only what is read is used.
    std::unique_ptr<uint8_t[]> m_Read_Sample;
    int32_t m_Read_Sample_Capacity = 0;
    kx3::SampleHeader m_Sample;
    bool m_Sample_Valid = false;
    int16_t m_Last_Read_Frame = 0;
    bool m_Last_Read_Decoded = false; // the frame bitmap holds m_Last_Read_Frame's picture
    mutable int16_t m_Reduced_Only_Frame = 0; // shown from the reduced frame, not yet in the frame bitmap
    int32_t m_RGB_Checksum = 0;
    int32_t m_Current_Frame = 0;
    int32_t m_Frame_Time = 0;
    const uint8_t *m_Deint_Pixels = nullptr; // pixels the de-interlacing reads
    int64_t m_File_Reads = 0;
    int64_t m_Decodes = 0;
    videofile::FrameDecodeAhead m_Decode_Ahead;

    // display: the decoded frame and the bitmaps made from it are the painter's
    videofile::FramePainter m_Painter;
    int32_t m_Current_Field = 0;
    int32_t m_Field_To_Show = 0;
    int16_t m_Displayed_Frame = 0;
    bool m_Nothing_Shown = true; // nothing of the open recording shown yet
    bool m_Deint_Size_Mismatch = false;
    int16_t m_Start_Frame = 0;
    float m_Effective_Time = 0;

public:
    // ---- older-format times, counts and texts (cls_videofile_handler_older_values.cpp)
    // Player time of the AVI frame read last, and the effective time, each less the base time.
    float Player_Time() const { return m_Older.m_Player_Time - m_Older.m_Base_Time; }
    float Player_Effective_Time() const { return m_Effective_Time - m_Older.m_Base_Time; }
    // True: the base time becomes the player time; false: 0.
    void Set_Base_time(bool on) { m_Older.m_Base_Time = on ? m_Older.m_Player_Time : 0.0F; }
    bool has_Base_Time() const;
    int32_t Frame_Length() const { return m_Legacy.frameLength; }
    // Frame of the field the older-format field painters were asked for last; error 6 above 32767.
    int16_t eff_frameno() const;
    // Fields of the whole older-format file, whatever part of it is selected; error 6 above 32767.
    int16_t num_Fields_Gross() const;
    int16_t Frame_Rate() const { return m_Legacy.fps; }
    int32_t DV_date() const { return 0; }
    // Recording hours and minutes of the DV header parsed last.
    int16_t DV_data_hours() const;
    int16_t DV_data_minutes() const;
    // The DV header of the frame held, as nine lines each begun with CR LF.
    QString Timecode_string();
    QString Timestamp_string() const;
    int32_t coord_x(int32_t) const { return 0; }
    int32_t coord_y(int32_t) const { return 0; }
    // Writes the older-format frame held into the file given (default "dv_frame.dv" in the
    // temporary folder); false when there is no frame or it could not be written.
    bool xWrite_DV_frame(const QString &path = {});
    int16_t Camera_pos(int16_t stream);
    void setCamera_pos(int16_t stream, int16_t position);
    bool Stream_rotated(int16_t stream);
    void setStream_rotated(int16_t stream, bool on); // writes the header
    // Selection of stream 1: the .sdv record's own value, else the header's (0 when missing).
    int32_t Selection_start();
    void setSelection_start(int32_t field);
    int32_t Selection_end();
    void setSelection_end(int32_t field);
    // ---- older-format header access (cls_videofile_handler_older_header.cpp)
    // The 20-byte KXV1 header in memory, valid until the next call.
    const uint8_t *KXV_header_addr();
    QString XML_Header_string();
    void setXML_Header_string(const QString &text);
    QString Get_DOM_string() { return XML_Header_string(); }
    void xFix_starttime() {}
    // Index of the first non-zero byte among the first 1000 of a plain DV file: the frame
    // offset kept by the object; false (offset unchanged) when the file has none.
    bool find_DV_offset(const QString &path);
    // ---- the older-format frame painter with all its modes (cls_videofile_handler_draw_frame.cpp)
    // Mirror (or flip) paints mirrored, rotate turned; a target painter takes the picture at its own
    // size instead of the box; otherwise the overlay mode decides.
    void Draw_Frame(int32_t frame, PictureBox &box, bool mirror, int16_t stream, QPainter *target, bool rotate);
    // ---- display benchmarks (cls_videofile_handler_benchmarks.cpp): one call each, the caller measures.
    // The sample DV frame is the resource ":/DV/102"; without it error 326 reaches the caller.
    void Bench_Prepare();
    void Benchmark_Decomp_Once();
    void Benchmark_Deint_Once();
    void Benchmark_Rotate_Once();
    // Reads 144000 bytes at 2880000 twenty times and shows "Get time = " and the mean milliseconds.
    void benchmark_getfile();
    void benchmark_deint() {}
    void Benchmark_Rotate(int16_t) {}
    void Benchmark_Decomp() {}
    void benchmark_mirror() {}
    void Benchmark_Draw_to_Picture() {}
    void Benchmark_Draw_to_Picture_Once() {}
    void Benchmark_Draw_to_DC() {}
    // The clock benchmark_getfile reads (tests set a manual one).
    std::function<int64_t()> benchClock;

private:
    struct OlderTimes {
        float m_Player_Time = 0;
        float m_Base_Time = 0;
        int32_t effFrame = 0;
    };
    OlderTimes m_Older;
    QByteArray m_KXV_Header_Copy;
    QByteArray m_Bench_Frame;
    bool m_Bench_Header_Made = false;
    bool loadBenchFrame();
    // The .sdv record's selection (written back at once) or the header's, in memory.
    void setSelection(bool end, int32_t field);
    // The lines of the property text that describe an AVI file of this length.
    QString aviPropertyLines(int64_t length);

private:
    // Declared last: destroyed first, waiting for a frame still being written.
    std::future<QString> m_Asynch_Write;
};
