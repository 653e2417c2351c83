// Accessors of the file_data and RGB_data blocks and the tests of the loaded text.
#include "header/cls_xml_header.h"
#include "header/header_paths.h"

#include "common/conversions.h"
#include "common/kxv_error.h"

using header_paths::byName;

// The date is handed through as text in both directions. Nothing here parses it or checks its
// form, so the caller decides on the format.
QString Cls_XML_header::Update_Time() const { return readText(byName("update_date")); }
void Cls_XML_header::Update_Time(const QString &v) { writeText(byName("update_date"), v); }
void Cls_XML_header::Update_Program(const QString &v) { writeText(byName("update_program"), v); }
int16_t Cls_XML_header::Streams_no() const { return read16(byName("num_streams")); }
void Cls_XML_header::Streams_no(int16_t v) { write16(byName("num_streams"), v); }
QString Cls_XML_header::Creation_date() const { return readText(byName("creation_date")); }
void Cls_XML_header::Creation_date(const QString &v) { writeText(byName("creation_date"), v); }

// Tells a missing element from an empty one, which is why it asks for the node itself. With no
// last_capture_time at all the creation date is returned; with an empty one the result is "0";
// otherwise the stored text comes back unchanged.
QString Cls_XML_header::Last_Capture_time() const {
    const Node node = m_Document.selectSingleNode(byName("last_capture_time"));
    if (node.isNull())
        return readText(byName("creation_date"));
    const QString text = node.text();
    return text.isEmpty() ? QStringLiteral("0") : text;
}
// Writes last_capture_time alone. The creation date that the getter falls back on is not touched.
void Cls_XML_header::Last_Capture_time(const QString &v) { writeText(byName("last_capture_time"), v); }

// G_Frames_no and Frames_no are a pair in spite of their different names: both use num_frames. The
// count is 16 bits wide, so 32767 is the largest value that fits.
int16_t Cls_XML_header::G_Frames_no() const { return read16(byName("num_frames")); }
void Cls_XML_header::Frames_no(int16_t v) { write16(byName("num_frames"), v); }
int16_t Cls_XML_header::Segments_no() const { return read16(byName("num_segments")); }
void Cls_XML_header::Segments_no(int16_t v) { write16(byName("num_segments"), v); }
// Kept as text, with "0" as the fallback, so a caller that needs a number has to convert it.
QString Cls_XML_header::Timing_Bias() const { return textOr(byName("timing_bias"), QStringLiteral("0")); }
void Cls_XML_header::Timing_Bias(const QString &v) { writeText(byName("timing_bias"), v); }
// The fallbacks of the computer fields are wordings meant for display, and they differ from field
// to field. Code that wants to know whether a value was found has to compare with the exact
// string, for example "Not known!" for the CPU but "Unknown computer name" here.
QString Cls_XML_header::Comp_Name() const { return textOr(byName("comp_name"), QStringLiteral("Unknown computer name")); }
QString Cls_XML_header::Comp_CaptureInfo() const {
    return textOr(byName("comp_captureinfo"), QStringLiteral("Unknown Capture Info!"));
}
void Cls_XML_header::Comp_CaptureInfo(const QString &v) { writeText(byName("comp_captureinfo"), v); }
QString Cls_XML_header::Comp_CPUInfo() const { return textOr(byName("comp_cpuinfo"), QStringLiteral("Not known!")); }
QString Cls_XML_header::Comp_CPUbitness() const { return textOr(byName("comp_cpubitness"), QStringLiteral("Not known!")); }
QString Cls_XML_header::Comp_OSbitness() const { return textOr(byName("comp_osbitness"), QStringLiteral("Not known!")); }
// Here the fallback is an empty string, not a wording as in the fields above, so isEmpty() is the
// test for a value that is not there.
QString Cls_XML_header::OS_version() const { return textOr(byName("os_version"), QString()); }
QString Cls_XML_header::Phidget_serial() const { return textOr(byName("phidget_serial"), QStringLiteral("Not known!")); }
// Stored with writeQuietly, while the neighbouring setters use writeText.
void Cls_XML_header::Phidget_serial(const QString &v) { writeQuietly(byName("phidget_serial"), v); }
QString Cls_XML_header::Capture_sample_size() const { return readText(byName("capture_sample_size")); }
void Cls_XML_header::Capture_sample_size(const QString &v) { writeText(byName("capture_sample_size"), v); }
QString Cls_XML_header::Capture_property() const { return textOr(byName("capture_property"), QString()); }
void Cls_XML_header::Capture_property(const QString &v) { writeText(byName("capture_property"), v); }
QString Cls_XML_header::Actual_sample() const { return textOr(byName("actual_sample"), QString()); }
void Cls_XML_header::Selected_crop(const QString &v) { writeText(byName("selected_crop"), v); }
QString Cls_XML_header::Capture_source() const { return textOr(byName("capture_source"), QString()); }
void Cls_XML_header::Capture_source(const QString &v) { writeText(byName("capture_source"), v); }
QString Cls_XML_header::prog_id() const { return readText(byName("prog_id")); }
QString Cls_XML_header::Exe_Name() const { return textOr(byName("exe_name"), QString()); }
// The three version parts are separate texts, not numbers. Comparing them as strings would put
// "10" before "9", so convert them before ordering versions.
QString Cls_XML_header::Prog_Major() const { return readText(byName("prog_major")); }
QString Cls_XML_header::Prog_Minor() const { return readText(byName("prog_minor")); }
QString Cls_XML_header::Prog_Revision() const { return readText(byName("prog_revision")); }
QString Cls_XML_header::Computer_Uptime() const { return textOr(byName("computer_uptime"), QString()); }
QString Cls_XML_header::Program_Uptime() const { return textOr(byName("program_uptime"), QString()); }
QString Cls_XML_header::Hdr_spare1() const { return readText(byName("hdr_spare1")); }
void Cls_XML_header::Hdr_spare1(const QString &v) { writeText(byName("hdr_spare1"), v); }
QString Cls_XML_header::File_comment1() const { return readText(byName("file_comment1")); }
void Cls_XML_header::File_comment1(const QString &v) { writeText(byName("file_comment1"), v); }
// The number becomes part of the element name, so comment(1) addresses the same file_comment1
// element as File_comment1. The difference is in the read: this one supplies an empty fallback,
// File_comment1 supplies none.
QString Cls_XML_header::comment(int16_t n) const { return textOr(header_paths::numbered("file_comment", n), QString()); }
void Cls_XML_header::comment(int16_t n, const QString &v) { writeText(header_paths::numbered("file_comment", n), v); }
QString Cls_XML_header::Subject_name() const { return textOr(byName("subject_name"), QString()); }
void Cls_XML_header::Subject_name(const QString &v) { writeText(byName("subject_name"), v); }

// Missing and empty both end as "None", so a caller does not get an empty string from here. The
// second test is needed for an element that exists but holds no text.
QString Cls_XML_header::SpecApp() const {
    const QString text = textOr(byName("specapp1"), QString());
    return text.isEmpty() ? QStringLiteral("None") : text;
}
// The value is stored as given. An empty text is therefore written as empty, and the getter turns
// it into "None" when it is read back.
void Cls_XML_header::SpecApp(const QString &v) { writeText(byName("specapp1"), v); }

// Appends a specapp1 element at the end of the file_data block, filled with what SpecApp()
// returns, which is "None" for a header without one. It does not look for an existing element, and
// every call appends another, so call it just for headers that lack it.
void Cls_XML_header::Insert_Specapp() {
    // Read before the new element is attached, so the value comes from the header as it was.
    const QString value = SpecApp();
    Node fileData = requireNode(byName("file_data"));
    // The element is created by m_Document, the document it is then attached to. The line break
    // appended after it keeps the block at one element per line.
    Node element = m_Document.createElement(QStringLiteral("specapp1"));
    element.setText(value);
    fileData.appendChild(element);
    fileData.appendChild(lineBreak());
}

// Width and height are 16-bit values, while the byte sizes that follow are 32-bit. A picture of
// 640 by 480 with 3 bytes per pixel already takes 921600 bytes, far beyond 32767.
int16_t Cls_XML_header::RGB_X() const { return read16(byName("RGB_X")); }
void Cls_XML_header::RGB_X(int16_t v) { write16(byName("RGB_X"), v); }
int16_t Cls_XML_header::RGB_Y() const { return read16(byName("RGB_Y")); }
void Cls_XML_header::RGB_Y(int16_t v) { write16(byName("RGB_Y"), v); }
int32_t Cls_XML_header::RGB_Image_size() const { return read32(byName("RGB_image_size")); }
void Cls_XML_header::RGB_Image_size(int32_t v) { write32(byName("RGB_image_size"), v); }
// The maximum, minimum and buffer sizes are stored independently. No setter compares them with
// each other, so keeping them consistent is up to the caller.
int32_t Cls_XML_header::RGB_Compressed_max_Size() const { return read32(byName("RGB_compressed_max_size")); }
void Cls_XML_header::RGB_Compressed_max_Size(int32_t v) { write32(byName("RGB_compressed_max_size"), v); }
int32_t Cls_XML_header::RGB_Compressed_min_Size() const { return read32(byName("RGB_compressed_min_size")); }
void Cls_XML_header::RGB_Compressed_min_Size(int32_t v) { write32(byName("RGB_compressed_min_size"), v); }
int32_t Cls_XML_header::RGB_Compressed_buffer_Size() const { return read32(byName("RGB_compressed_buffer_size")); }
void Cls_XML_header::RGB_Compressed_buffer_Size(int32_t v) { write32(byName("RGB_compressed_buffer_size"), v); }
// Unlike the sizes above, this one and the threshold are exchanged as text.
QString Cls_XML_header::RGB_Max_Seen_size() const { return readText(byName("RGB_max_seen_size")); }
void Cls_XML_header::RGB_Max_Seen_size(const QString &v) { writeText(byName("RGB_max_seen_size"), v); }
QString Cls_XML_header::RGB_Comp_Threshold() const { return readText(byName("RGB_comp_threshold")); }
void Cls_XML_header::RGB_Comp_Threshold(const QString &v) { writeText(byName("RGB_comp_threshold"), v); }
// Not to be confused with RGB_JPEG_Quality below: this is a 16-bit number in an element of its
// own, the other a text with "0000" as its fallback.
int16_t Cls_XML_header::JPG_Reduced_Qual_num() const { return read16(byName("RGB_JPEG_Quality_num_reduced")); }
void Cls_XML_header::JPG_Reduced_Qual_num(int16_t v) { write16(byName("RGB_JPEG_Quality_num_reduced"), v); }
// Reads what L_RGB_Sample_Size writes; the two names differ but the element is the same.
int32_t Cls_XML_header::RGB_Sample_Size() const { return read32(byName("RGB_sample_size")); }
void Cls_XML_header::L_RGB_Sample_Size(int32_t v) { write32(byName("RGB_sample_size"), v); }
QString Cls_XML_header::RGB_fourcc() const { return readText(byName("RGB_fourcc")); }
void Cls_XML_header::RGB_fourcc(const QString &v) { writeText(byName("RGB_fourcc"), v); }
QString Cls_XML_header::RGB_JPEG_codec() const { return textOr(byName("RGB_JPEG_Codec"), QStringLiteral("unknown")); }
void Cls_XML_header::RGB_JPEG_codec(const QString &v) { writeText(byName("RGB_JPEG_Codec"), v); }
QString Cls_XML_header::RGB_JPEG_Quality() const { return textOr(byName("RGB_JPEG_Quality"), QStringLiteral("0000")); }
void Cls_XML_header::RGB_JPEG_Quality(const QString &v) { writeText(byName("RGB_JPEG_Quality"), v); }
// As text the rate can carry a fraction such as 59.94, which a 16-bit integer could not.
QString Cls_XML_header::RGB_fps() const { return readText(byName("RGB_fps")); }
void Cls_XML_header::RGB_fps(const QString &v) { writeText(byName("RGB_fps"), v); }
bool Cls_XML_header::RGB_interlaced() const { return readWordBool(byName("RGB_interlaced")); }
void Cls_XML_header::RGB_interlaced(bool v) { writeWordBool(byName("RGB_interlaced"), v); }
bool Cls_XML_header::RGB_preview_on() const { return readWordBool(byName("RGB_preview_on")); }
void Cls_XML_header::RGB_preview_on(bool v) { writeWordBool(byName("RGB_preview_on"), v); }
// Uses the letter form of a Boolean, while interlaced and preview_on use the word form. Reader and
// writer have to keep the same form, so change both or neither.
bool Cls_XML_header::RGB_Rotated() const { return readLetterBool(byName("RGB_rotated")); }
void Cls_XML_header::RGB_Rotated(bool v) { writeLetterBool(byName("RGB_rotated"), v); }

// Searches the loaded text and not the document tree, so adding or removing nodes does not by
// itself change the answer. The word may stand anywhere, in a tag or in a value. Case matters and
// two spellings are accepted: "STRIVELA" would not match.
bool Cls_XML_header::is_Strivela() const {
    return m_Loaded_Text.contains(QLatin1String("Strivela")) || m_Loaded_Text.contains(QLatin1String("strivela"));
}
// Looks for the complete opening tag. A tag with an attribute or a space before the closing
// bracket does not match, nor does "<Golf>".
bool Cls_XML_header::is_Golf() const { return m_Loaded_Text.contains(QLatin1String("<golf>")); }
// Gives the same answer as is_Strivela, so code that branches on both must not expect them to
// exclude each other.
bool Cls_XML_header::is_Equestrian() const { return is_Strivela(); }
// A text with "n" as the fallback, not a bool. Callers compare the letter themselves.
QString Cls_XML_header::Marathon_mode() const { return textOr(byName("marathon_mode"), QStringLiteral("n")); }
