// Header values of the recording the object holds: each member forwards to
// one accessor of the header object; "writes" members put the header into the
// file at once.
#include "videofile/cls_videofile_handler.h"

#include "common/kxv_error.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "header/cls_xml_header.h"
#include "platform/clock.h"
#include "videofile/handler_helpers.h"

using videofile::detail::toInt16;

// Called after the header object has been changed, so that the write carries the new value.
// Setters that don't call it change the object only, and the file keeps the old value until a
// later header write.
void cls_VideoFile_handler::writeHeaderNow() { Write_XML_Header(); }

// ---------------------------------------------------------------- goal line and lanes

void cls_VideoFile_handler::Get_Goalline(int16_t &x1, int16_t &y1, int16_t &x2, int16_t &y2)
{
    header().Get_Goalline(x1, y1, x2, y2);
}

// Changes the line in the header object only, which suits a line still being moved;
// Fix_Goal_Line() stores the same four values and writes them to the file.
void cls_VideoFile_handler::Set_Goal_Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    header().Set_Goalline(x1, y1, x2, y2);
}

void cls_VideoFile_handler::Fix_Goal_Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    header().Set_Goalline(x1, y1, x2, y2);
    writeHeaderNow();
}

int16_t cls_VideoFile_handler::Lane_count() { return header().Num_Lanes(); }

// Stores the same header value as setNum_Lanes(), but also writes the file at once.
void cls_VideoFile_handler::setLane_count(int16_t n)
{
    header().Num_Lanes(n);
    writeHeaderNow();
}

void cls_VideoFile_handler::File_Lane_Pos(int32_t lane, int32_t x, int32_t y)
{
    // The header holds lanes 0 to 16; lane 16's pair is added when first stored.
    if (lane < 0 || lane > 16)
        throw KxvError(kxv_err::ObjectNotSet, QStringLiteral("Object variable not set: lane ") + QString::number(lane));
    // The range check above makes the narrowing harmless, and a refused lane throws before the
    // header is touched. The position is not written to the file here.
    header().Lane_pos(int16_t(lane), x, y);
}

// The header's coordinate is wider than the result. A value outside -32768 to 32767, such as
// 40000, throws the overflow error instead of wrapping to a wrong position.
int16_t cls_VideoFile_handler::LaneX(int16_t lane) { return toInt16(header().Lane_pos_X(lane)); }
int16_t cls_VideoFile_handler::LaneY(int16_t lane) { return toInt16(header().Lane_pos_Y(lane)); }

bool cls_VideoFile_handler::Lanes_locked() { return header().Lanes_locked(); }

void cls_VideoFile_handler::setLanes_locked(bool on)
{
    header().Lanes_locked(on);
    writeHeaderNow();
}

// ---------------------------------------------------------------- heat record

QString cls_VideoFile_handler::Heat_ID(int16_t heat)
{
    const QString id = header().Heat_ID(heat);
    // A single space in the header stands for a heat without an ID and is returned as an empty
    // string. Only exactly one space is treated so; other text, two spaces included, comes back
    // unchanged.
    return id == QLatin1String(" ") ? QString() : id;
}

void cls_VideoFile_handler::setHeat_ID(int16_t heat, const QString &id) { header().Heat_ID(heat, id); }

// The writing counterpart of setHeat_ID(), which leaves the new ID in the header object only.
void cls_VideoFile_handler::Update_Heat_ID(int16_t heat, const QString &id)
{
    header().Heat_ID(heat, id);
    writeHeaderNow();
}

QString cls_VideoFile_handler::Heat_comment(int16_t heat) { return header().Heat_comment(heat); }
void cls_VideoFile_handler::setHeat_comment(int16_t heat, const QString &text) { header().Heat_comment(heat, text); }
int32_t cls_VideoFile_handler::Heat_result(int16_t heat, int16_t lane) { return header().Heat_result(heat, lane); }
void cls_VideoFile_handler::setHeat_result(int16_t heat, int16_t lane, int32_t ms)
{
    header().Heat_result(heat, lane, ms);
}

// Reads the same header value as Heat_result(), but gives 0 while no file name is set, without
// asking the header at all.
int32_t cls_VideoFile_handler::Heat_time(int16_t heat, int16_t lane)
{
    return m_File_Name.isEmpty() ? 0 : header().Heat_result(heat, lane);
}

// Stores into the same place as setHeat_result(), so whichever of the two is called last decides
// the heat's result.
void cls_VideoFile_handler::setHeat_time(int16_t heat, int16_t lane, int32_t ms) { header().Heat_result(heat, lane, ms); }
int32_t cls_VideoFile_handler::Heat_Clicktime(int16_t heat, int16_t lane) { return header().Heat_Click_time(heat, lane); }
void cls_VideoFile_handler::setHeat_Clicktime(int16_t heat, int16_t lane, int32_t ms)
{
    header().Heat_Click_time(heat, lane, ms);
}
int32_t cls_VideoFile_handler::Heat_Goalfield(int16_t heat, int16_t lane) { return header().Heat_Goal_Field(heat, lane); }
void cls_VideoFile_handler::setHeat_Goalfield(int16_t heat, int16_t lane, int32_t field)
{
    header().Heat_Goal_Field(heat, lane, field);
}

// With no file name set the answer is 0, the same value Clear_Multi_Start() stores, so a caller
// can't tell a cleared start from having no file.
int32_t cls_VideoFile_handler::Start_local_Mill_Time(int16_t heat)
{
    return m_File_Name.isEmpty() ? 0 : header().Start_local_mill(heat);
}

void cls_VideoFile_handler::setStart_local_mill(int16_t heat, int32_t ms) { header().Start_local_mill(heat, ms); }

int32_t cls_VideoFile_handler::Start_PC_Mill_time(int16_t heat)
{
    return m_File_Name.isEmpty() ? 0 : header().Start_PC_mill(heat);
}

void cls_VideoFile_handler::setStart_PC_mill(int16_t heat, int32_t ms) { header().Start_PC_mill(heat, ms); }
int32_t cls_VideoFile_handler::Start_HDMI_events(int16_t heat) { return header().Start_HDMI_events(heat); }
void cls_VideoFile_handler::setStart_HDMI_events(int16_t heat, int32_t count)
{
    header().Start_HDMI_events(heat, count);
}

// Takes the start of a heat on two clocks, the local one and the PC's, one right after the other
// so that the pair describes the same moment. One header write then stores both.
void cls_VideoFile_handler::Set_Multi_Start(int16_t heat)
{
    Cls_XML_header &h = header();
    h.Start_local_mill(heat, Local_Mill_Time());
    // The header keeps the PC clock as a signed 32-bit number, so a reading above 2147483647 is
    // stored as a negative one.
    h.Start_PC_mill(heat, int32_t(platform::timeGetTime()));
    writeHeaderNow();
}

// Sets both clocks of the heat back to 0 together, so no half of an old pair remains, and writes
// the file once at the end.
void cls_VideoFile_handler::Clear_Multi_Start(int16_t heat)
{
    Cls_XML_header &h = header();
    h.Start_local_mill(heat, 0);
    h.Start_PC_mill(heat, 0);
    writeHeaderNow();
}

// Clears the local start times in the header object only. The PC start times stay, and nothing is
// written to the file here.
void cls_VideoFile_handler::Clear_Heats()
{
    Cls_XML_header &h = header();
    const int16_t heats = h.heats_num();
    // Heats count from 1. The test for i > 0 ends the loop when there are 32767 heats: the next
    // step wraps i to -32768, which would still be below the count, and the loop would never stop.
    for (int16_t i = 1; i <= heats && i > 0; ++i)
        h.Start_local_mill(i, 0);
}

int32_t cls_VideoFile_handler::Heat_Start_Correction(int16_t heat) { return header().Heat_Correction_mill(heat); }

// Written to the file at once, unlike the other start values set one by one, such as
// setStart_local_mill().
void cls_VideoFile_handler::setHeat_Start_Correction(int16_t heat, int32_t ms)
{
    header().Heat_Correction_mill(heat, ms);
    writeHeaderNow();
}

// ---------------------------------------------------------------- capture data

QString cls_VideoFile_handler::Capture_source() { return header().Capture_source(); }
void cls_VideoFile_handler::setCapture_source(const QString &text) { header().Capture_source(text); }
QString cls_VideoFile_handler::Capture_property() { return header().Capture_property(); }
void cls_VideoFile_handler::setCapture_property(const QString &text) { header().Capture_property(text); }
void cls_VideoFile_handler::setSelected_crop(const QString &text) { header().Selected_crop(text); }
QString cls_VideoFile_handler::Capture_sample_size() { return header().Capture_sample_size(); }
void cls_VideoFile_handler::setCapture_sample_size(const QString &text) { header().Capture_sample_size(text); }
QString cls_VideoFile_handler::Actual_sample() { return header().Actual_sample(); }
QString cls_VideoFile_handler::Strivela_Marathon_Class_Name(int16_t cls)
{
    return header().Strivela_Marathon_Class_Name(cls);
}
void cls_VideoFile_handler::setStrivela_Marathon_Class_Name(int16_t cls, const QString &text)
{
    header().Strivela_Marathon_Class_Name(cls, text);
}
QString cls_VideoFile_handler::Strivela_Marathon_Class_Start(int16_t cls)
{
    return header().Strivela_Marathon_Class_Start(cls);
}
void cls_VideoFile_handler::setStrivela_Marathon_Class_Start(int16_t cls, const QString &text)
{
    header().Strivela_Marathon_Class_Start(cls, text);
}
QString cls_VideoFile_handler::Hdr_spare1() { return header().Hdr_spare1(); }
void cls_VideoFile_handler::setHdr_spare1(const QString &text) { header().Hdr_spare1(text); }

// ---------------------------------------------------------------- display flags and file data

bool cls_VideoFile_handler::Show_goalline() { return header().Show_goalline(); }
// The display flags set here and in the next setters change the header object only;
// setLanes_locked() is the lane flag that also writes the file.
void cls_VideoFile_handler::setShow_goalline(bool on) { header().Show_goalline(on); }
bool cls_VideoFile_handler::Lanes_flipped() { return header().Lanes_flipped(); }
void cls_VideoFile_handler::setLanes_flipped(bool on) { header().Lanes_flipped(on); }
bool cls_VideoFile_handler::Lanes_Visible() { return header().Lanes_Visible(); }
void cls_VideoFile_handler::setLanes_Visible(bool on) { header().Lanes_Visible(on); }
bool cls_VideoFile_handler::Lanes_reversed() { return header().Lanes_reversed(); }
void cls_VideoFile_handler::setLanes_reversed(bool on) { header().Lanes_reversed(on); }
bool cls_VideoFile_handler::RGB_Rotated() { return header().RGB_Rotated(); }

// Stores the turn for stream 1 and tells the caller whether it could be stored. On false the file
// has not been written.
bool cls_VideoFile_handler::setrotated(bool on)
{
    try {
        // Only the store is inside the try, so a missing stream block becomes a plain false, while
        // an error thrown by the header write below still reaches the caller.
        header().Stream_rotated(1, on);
    } catch (const KxvError &) {
        Trace_Items("*rotated: the header has no stream block, nothing stored");
        return false;
    }
    writeHeaderNow();
    return true;
}

QString cls_VideoFile_handler::Creation_date() { return header().Creation_date(); }
void cls_VideoFile_handler::setCreation_date(const QString &text) { header().Creation_date(text); }
QString cls_VideoFile_handler::Last_Capture_time() { return header().Last_Capture_time(); }
// The header holds the frame rate as text, so 50 is stored as "50".
void cls_VideoFile_handler::setRunning_Fps(int16_t fps) { header().RGB_fps(QString::number(fps)); }
QString cls_VideoFile_handler::Computer_name() { return header().Comp_Name(); }
QString cls_VideoFile_handler::Computer_CPUInfo() { return header().Comp_CPUInfo(); }
QString cls_VideoFile_handler::CPU_bitness() { return header().Comp_CPUbitness(); }
QString cls_VideoFile_handler::OS_bitness() { return header().Comp_OSbitness(); }
QString cls_VideoFile_handler::OS_version() { return header().OS_version(); }
QString cls_VideoFile_handler::Capture_Info() { return header().Comp_CaptureInfo(); }
void cls_VideoFile_handler::setCapture_Info(const QString &text) { header().Comp_CaptureInfo(text); }
QString cls_VideoFile_handler::Phidget_serial() { return header().Phidget_serial(); }
void cls_VideoFile_handler::setPhidget_serial(const QString &text) { header().Phidget_serial(text); }
QString cls_VideoFile_handler::Program_ID() { return header().prog_id(); }
QString cls_VideoFile_handler::Program_Major() { return header().Prog_Major(); }
QString cls_VideoFile_handler::Program_Minor() { return header().Prog_Minor(); }
QString cls_VideoFile_handler::Program_Revision() { return header().Prog_Revision(); }
// Leaves the file alone; setLane_count() stores the same value and writes it.
void cls_VideoFile_handler::setNum_Lanes(int16_t n) { header().Num_Lanes(n); }
// True only for a start lane of exactly 0, so a header that starts at lane 2 reads as false, just
// like one that starts at lane 1.
bool cls_VideoFile_handler::Start_Lane_Zero() { return header().Start_lane() == 0; }
// The flag can express two start lanes only: false stores 1, whatever other number the header held
// before.
void cls_VideoFile_handler::setStart_Lane_Zero(bool zero) { header().Start_lane(zero ? 0 : 1); }
int16_t cls_VideoFile_handler::Start_lane() { return header().Start_lane(); }
QString cls_VideoFile_handler::Marathon_mode() { return header().Marathon_mode(); }
QString cls_VideoFile_handler::File_comment1() { return header().File_comment1(); }
void cls_VideoFile_handler::setFile_comment1(const QString &text) { header().File_comment1(text); }
QString cls_VideoFile_handler::comment(int16_t n) { return header().comment(n); }
void cls_VideoFile_handler::setcomment(int16_t n, const QString &text) { header().comment(n, text); }
QString cls_VideoFile_handler::Subject_name() { return header().Subject_name(); }
void cls_VideoFile_handler::setSubject_name(const QString &text) { header().Subject_name(text); }
QString cls_VideoFile_handler::SpecApp() { return header().SpecApp(); }
void cls_VideoFile_handler::setSpecApp(const QString &text) { header().SpecApp(text); }
bool cls_VideoFile_handler::Has_XML() { return header().Has_XML(); }
void cls_VideoFile_handler::setGolfing(bool on) { header().Golfing(on); }

// Writes the header at once, so the frame number in the file matches the object as soon as this
// returns.
void cls_VideoFile_handler::Set_Frames_no(int16_t n)
{
    header().Frames_no(n);
    writeHeaderNow();
}

// ---------------------------------------------------------------- own values

bool cls_VideoFile_handler::is_DV() const
{
    // These two kinds count as DV by their kind alone, and the codec is not looked at.
    if (Is_Kind(videofile::RecordingKind::Kxv1) || Is_Kind(videofile::RecordingKind::Sdv))
        return true;
    const QString codec = aviOrNone().info.VideoCodec();
    // For the other kinds the codec name decides. The comparison is case-sensitive, so "dvsd"
    // matches and "DVSD" does not.
    return codec == QLatin1String("msdv") || codec == QLatin1String("dvsd") || codec == QLatin1String("CDVC");
}

bool cls_VideoFile_handler::Has_DV_Header() const
{
    // With no recording open the pointer is null, and the test on the left answers false before it
    // is used.
    return m_Recording && m_Recording->hasDvHeader();
}

QString cls_VideoFile_handler::Timestamp_formatted() const
{
    // A KXV file's frame time stamp: no reader of this program sets one.
    constexpr int32_t olderFrameTimestamp = 0;
    // The time is a constant 0 for this kind, so the text is the same for whichever frame is on
    // display.
    if (Is_Kind(videofile::RecordingKind::Kxv1))
        return Display_Mill_Time(olderFrameTimestamp, false);
    // Kinds other than Kxv1 and Kx3 give an empty string, not the text of a zero time.
    if (!Is_Kind(videofile::RecordingKind::Kx3))
        return {};
    // The time comes from the sample in m_Record, so the text belongs to the record held there at
    // the moment of the call.
    return Display_Mill_Time(m_Record.sample.captureMill, false);
}
