// The video file object: its file, and creating, opening and closing a recording.
#include "videofile/cls_videofile_handler.h"
#include "videofile/recording_sync.h"

#include "common/error_trap.h"

#include "common/conversions.h"
#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/file_name_helpers.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "header/cls_xml_header.h"
#include "platform/dialogs.h"
#include "videofile/handler_helpers.h"
#include "videofile/jpeg_codec.h"

#include <QApplication>
#include <QSet>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
// These location texts go to the error handler as plain strings. They are not derived from the
// class or method names, so renaming a method does not change what is reported.
const QString kLocOpen = QStringLiteral("Open_file of Class Module Class_RGB_file_handler");
const QString kLocClose = QStringLiteral("Close_file of Class Module cls_AVI_handler");
const QString kLocHeaders = QStringLiteral("Read_KX3_Headers of Class Module cls_VideoFile_handler");
const QString kLocWriteXml = QStringLiteral("Write_XML_header of Class Module cls_AVI_handler");

using videofile::detail::accessErrorNumber;
using videofile::detail::toInt16;
} // namespace

// Both painter callbacks capture this, so the object must stay at one address; the header deletes
// copying. They are set before the g_Exiting test, so the painter has them even when the
// constructor returns early.
cls_VideoFile_handler::cls_VideoFile_handler()
{
    Trace_Items("* cls_VideoFile_Handler Initialize***, M_index = ", m_index);
    // The painter's frame bitmap is made whole on demand after a reduced decode.
    m_Painter.completeFrame = [this] { completeReducedFrame(); };
    m_Painter.message = [this](const QString &text) { message(text); };
    // During exit the codec name is emptied, overriding the "Intel" default of the member, and
    // m_RGB_Mode keeps its false.
    if (globals::g_Exiting) {
        m_Codec_Name.clear();
        return;
    }
    m_RGB_Mode = true;
    m_Codec_Name = QStringLiteral("Intel");
    Trace_Items("* cls_VideoFile_Handler Initialize***, end ");
}

cls_VideoFile_handler::~cls_VideoFile_handler()
{
    Trace_Items("*cls_AVI_handler Terminate***, M_index = ", m_index, " M_ID = ", m_ID);
    // A destructor must not let an exception out, or the program terminates. Close_File already
    // reports standard exceptions itself; the catch-all takes whatever else gets through.
    try {
        if (File_open())
            Close_File();
    } catch (...) {
        Drop_Error("closing at the end of the run: nobody is left to tell");
    }
    Trace_Items("*cls_AVI_handler Terminate, end ");
}

// ---------------------------------------------------------------- helpers

void cls_VideoFile_handler::report(const std::exception &e, int line, const QString &location, const QString &extra)
{
    // A KxvError keeps its own number and description. Other exceptions are reported as number 51,
    // with what() read as UTF-8; Open_File makes the same translation for its messages.
    if (const auto *k = dynamic_cast<const KxvError *>(&e))
        KXV_Error_Handler(*k, line, location, extra);
    else
        KXV_Error_Handler(QString::fromUtf8(e.what()), 51, line, location, extra);
}

void cls_VideoFile_handler::message(const QString &text)
{
    platform::dialogs().messageBox(text, platform::vbOKOnly, QString());
}

// Makes the header object on first use, so callers need no null test. The reference lasts until
// clearHeaderObject replaces the object.
Cls_XML_header &cls_VideoFile_handler::header()
{
    if (!m_XML_header)
        m_XML_header = std::make_unique<Cls_XML_header>();
    return *m_XML_header;
}

void cls_VideoFile_handler::clearHeaderObject()
{
    // The object is replaced, not emptied: a reference taken from header() before this call
    // dangles afterwards. Create_KX3_header therefore clears first and fetches its reference
    // second.
    m_XML_header = std::make_unique<Cls_XML_header>();
}

// ---------------------------------------------------------------- identity and file

void cls_VideoFile_handler::chooseRecording(const QString &name)
{
    // An unknown name leaves m_Recording null, which Has_XML_header, Is_Kind and Open_File test
    // for. The previous kind object is destroyed here together with the AVI state it may hold, so
    // the kind must not be swapped while its file is still open.
    m_Recording = videofile::recordingForName(name, *this);
    m_file_suffix = File_Suffix(name);
}

// With a file open just the name changes: the open file still needs its own kind object for
// closing and header writes.
void cls_VideoFile_handler::setFile_name(const QString &name)
{
    m_File_Name = name;
    if (!File_open())
        chooseRecording(name);
}

bool cls_VideoFile_handler::Has_XML_header() { return m_Recording && m_Recording->hasHeaderText(); }

// Asks the file system by name, so it works with the recording closed. A missing file throws
// FileNotFound instead of giving 0.
int64_t cls_VideoFile_handler::File_size() const
{
    const QFileInfo info(m_File_Name);
    if (!info.exists())
        throw KxvError(kxv_err::FileNotFound, QStringLiteral("File not found"));
    return info.size();
}

// Refusals and open errors come back as false. A missing file is merely traced, while the other
// refusals also show a message. m_File_Name is set before the checks, so it names the requested
// file even after a refusal.
bool cls_VideoFile_handler::Open_File(const QString &name)
{
    Trace_Items("*cls_AVI_handler Open_file, File_name = ", name);
    // Closed before the name changes, because Close_File puts m_File_Name into its error report.
    Close_File();
    m_File_Name = name;
    const QFileInfo info(name);
    if (!info.exists() || !info.isFile()) {
        Trace_Items("*OF1, filename = ", name);
        return false;
    }
    // A file of 99 bytes is refused here; one of 100 bytes goes on to the choice of kind.
    if (info.size() < 100) {
        message(QStringLiteral("Corrupt file, (Invalid file length)"));
        Trace_Items("*OF2");
        return false;
    }
    chooseRecording(name);
    Trace_Items("*cls_AVI_handler Open_file, m_file_suffix  = ", m_file_suffix);
    if (!m_Recording) {
        message(QStringLiteral("cls_AVI_handler can't open this file type! ") + name);
        Trace_Items("*OF3");
        return false;
    }
    // A first value from the file's permissions. openExisting sets the flag again from the mode in
    // which the file could really be opened.
    m_Read_only = !info.isWritable();
    // A step mark for the error trace, not a source line: 70 while the kind opens the file, 90
    // once it has returned.
    int line = 70;
    try {
        const bool handled = m_Recording->open(info.size());
        line = 90;
        // The kind can return without an open file: Open_RGB_File, for one, reports its failures
        // itself and throws nothing for them. The drive is taken just for a file that is open.
        if (File_open())
            takeDriveType();
        return handled;
    } catch (const std::exception &e) {
        Trace_Items("*OF Open_File_Error");
        const auto *k = dynamic_cast<const KxvError *>(&e);
        const int number = k ? k->number() : 51;
        const QString description = k ? k->description() : QString::fromUtf8(e.what());
        // The handle is closed directly, not through Close_File, so the kind's own close does not
        // run on a recording that never opened fully. resetOpenState then drops what the failed
        // open had filled in.
        m_file.close();
        resetOpenState();
        if (number == 70) {
            message(QStringLiteral("Permission denied!"));
            return false;
        }
        Trace_Items("*OF6", description, number);
        message(QStringLiteral("File: ") + name + QStringLiteral(" Open error! ") + kCrLf + QString::number(number) +
                QStringLiteral(" ") + description);
        Trace_Items(QStringLiteral("*File error ") + QString::number(number) + QStringLiteral(" ") + description +
                    QStringLiteral(" ") + QString::number(line));
        return false;
    }
}

// Returns true once the file has its new name; whether it could be opened again shows in
// File_open(). Names with either kind of slash are refused, so "a/b.kx3" cannot move the recording
// to another folder.
bool cls_VideoFile_handler::rename_file(const QString &newName)
{
    // Only a bare name: the recording stays in its own folder.
    if (newName.isEmpty() || newName.contains(QLatin1Char('/')) || newName.contains(QLatin1Char('\\')) ||
        newName == QLatin1String(".") || newName == QLatin1String("..")) {
        message(QStringLiteral("Invalid file name!"));
        return false;
    }
    const QString target = QFileInfo(m_File_Name).dir().filePath(newName);
    // This also refuses the recording's present name, as that file exists. The test comes before
    // the close, so a refused name leaves the recording open.
    if (QFileInfo::exists(target)) {
        message(QStringLiteral("New file already exists!"));
        return false;
    }
    // The file is closed while m_File_Name still fits it, and renamed without an open handle of
    // this object on it. If the rename fails, the recording stays closed under its old name.
    Close_File();
    if (!QFile::rename(m_File_Name, target)) {
        message(QStringLiteral("File: ") + m_File_Name + QStringLiteral(" Open error! "));
        return false;
    }
    Open_File(target);
    return true;
}

// Sets the append position and needs an open file. m_Last_File_Length keeps the real length,
// before any rounding to whole records.
void cls_VideoFile_handler::Position_at_End()
{
    m_Last_File_Length = QFileInfo(m_File_Name).size();
    int64_t end = m_Last_File_Length;
    // A partial last record (a crash mid-write) is overwritten, so records stay
    // at their computed positions.
    const bool kx3 = Is_Kind(videofile::RecordingKind::Kx3);
    // With records of 1000 bytes and 2500 bytes behind the header block, 2500 / 1000 * 1000 gives
    // 2000: the next record starts there and overwrites the 500 leftover bytes. A sample size of 0
    // skips the rounding and so the division.
    if (kx3 && m_Sample_Size > 0 && end > kx3::kHeaderBlockSize)
        end = kx3::kHeaderBlockSize + (end - kx3::kHeaderBlockSize) / m_Sample_Size * m_Sample_Size;
    // A .kx3 file shorter than its header block still gets its first record behind the block, so a
    // later header write cannot overlap it.
    if (end < kx3::kHeaderBlockSize && kx3)
        end = kx3::kHeaderBlockSize;
    m_file.seek(end);
}

void cls_VideoFile_handler::Open_File_Clean()
{
    // Opens the handle alone, without reading the header or resetting counts. A failure is silent;
    // callers see it from File_open().
    if (!File_open())
        openExisting();
}

// Rates a candidate record size so that Open_RGB_File can compare two of them. With 10 records the
// markers of 1, 2, 6 and 10 are tested: 4 * 2 points, plus 1 when the file ends on a record
// boundary, make 9.
int cls_VideoFile_handler::recordsLineUp(int64_t fileLength, int64_t size)
{
    // Sizes that pass are above the record overhead and leave room for at least one record, so the
    // divisions below have a positive divisor and records is 1 or more. The -1 ranks below the 0
    // of a size that merely finds no marker.
    if (size <= kx3::kRecordOverhead || size > videofile::kMaxSampleSize || fileLength < kx3::kHeaderBlockSize + size)
        return -1;
    const int64_t records = (fileLength - kx3::kHeaderBlockSize) / size;
    // Records 1, 2, the middle one and the last start with their marker; a whole number of them fills the file.
    int score = (fileLength - kx3::kHeaderBlockSize) % size == 0 ? 1 : 0;
    int64_t checked = 0;
    for (const int64_t n : {int64_t(1), int64_t(2), records / 2 + 1, records}) {
        // Skips numbers beyond the end and repeats, so no marker counts twice. With 2 records the
        // list is 1, 2, 2, 2 and two markers are read; with 1 record it is 1, 2, 1, 1 and one is
        // read.
        if (n < 1 || n > records || n <= checked)
            continue;
        checked = n;
        uint8_t marker[4];
        if (m_file.readAt(kx3::kHeaderBlockSize + (n - 1) * size, marker, sizeof marker) && kx3::hasMarker(marker, "RGBS"))
            score += 2;
    }
    return score;
}

// Tries read and write first and falls back to reading only. On false the reason stays in m_file,
// where Open_RGB_File reads it for its message.
bool cls_VideoFile_handler::openExisting()
{
    // Decided afresh for each recording: an earlier read-only one leaves nothing behind.
    m_Read_only = false;
    if (m_file.open(m_File_Name, RawFile::Mode::ReadWrite)) {
        return true;
    }
    // Taken before the second attempt, which may replace it. Other errors, such as a missing file,
    // are not retried, since opening for reading would not cure them.
    const int err = m_file.lastError();
    // Another user's file, mode 0444 or read-only media: it is still read, never written.
    if ((err == EACCES || err == EROFS || err == EPERM) && m_file.open(m_File_Name, RawFile::Mode::ReadOnly)) {
        m_Read_only = true;
        return true;
    }
    return false;
}

// Closes the handle alone: unlike Close_File it runs no close of the kind and resets no state, so
// the counts and header survive until Open_File_Clean.
void cls_VideoFile_handler::Close_File_clean()
{
    if (File_open())
        m_file.close();
}

// ---------------------------------------------------------------- create, open, close

void cls_VideoFile_handler::Create_File()
{
    // On success the file stays open with its counters at zero; on failure a message is shown and
    // nothing is thrown, so callers must test File_open().
    if (!m_file.open(m_File_Name, RawFile::Mode::ReadWriteCreate)) {
        const int number = accessErrorNumber(m_file.lastError());
        message(QStringLiteral("File error! Check capture folder! ") + kCrLf + QString::number(number) +
                QStringLiteral(" ") + m_file.lastErrorText());
        return;
    }
    chooseRecording(m_File_Name);
    m_Segments_Num = 0;
    // A new recording starts its own count.
    m_RGB_frames_appended = 0;
    m_Measured_Sample_Size = 0;
    m_Num_RGB_Frames = 0;
    m_No_File_Reported = m_Full_Reported = m_Drop_Reported = false;
    // A write error left from the last recording would keep records from being appended to this
    // one.
    m_Write_Error = 0;
}

void cls_VideoFile_handler::Create_KX3_header()
{
    // Builds a fresh header from the settings for a new recording and stores it. The file is
    // closed at the end even if the caller had it open, so it must be opened again before frames
    // are appended.
    Trace_Items("*Create_KX3_header");
    clearHeaderObject();
    Cls_XML_header &h = header();
    h.rgb(true);
    h.Create_Header();
    h.RGB_X(toInt16(m_Cropped_X));
    h.RGB_Y(toInt16(m_Cropped_Y));
    h.RGB_interlaced(m_New_Interlaced);
    h.RGB_preview_on(false);
    // A quality of 0 or less counts as not set and becomes 80; 65 would be stored as 65.
    const int16_t quality = globals::g_Initial_Quality > 0 ? globals::g_Initial_Quality : int16_t(80);
    h.RGB_JPEG_Quality(QString::number(quality));
    h.RGB_fps(QStringLiteral("0"));
    h.RGB_Rotated(m_New_Rotated);
    // The top delimiter travels in this spare header field; Read_Top_Delimiter gets it back from
    // there when the recording is opened.
    h.Hdr_spare1(QString::number(m_New_Topdelim));
    h.comment(1, QString());
    if (m_RGB_Mode) {
        // Codec name "Intel" is stored as fourcc "IJL"; other names get "MJPG".
        h.RGB_fourcc(m_Codec_Name == QLatin1String("Intel") ? QStringLiteral("IJL") : QStringLiteral("MJPG"));
        h.RGB_JPEG_codec(m_Codec_Name);
    } else {
        h.RGB_Image_size(0);
    }
    Trace_Items("Write_KX3_Header m_File_Name = : ", m_File_Name);
    // After Create_File the file is already open and is used as it is; otherwise it is opened or
    // created here. The header is complete by then, so a failure while building it touches no
    // file.
    if (!File_open()) {
        Trace_Items("*Create_KX3_header Open file!");
        if (!m_file.open(m_File_Name, RawFile::Mode::ReadWriteCreate))
            throw KxvError(accessErrorNumber(m_file.lastError()), m_file.lastErrorText());
    }
    Write_KX3_header();
    m_file.close();
}

void cls_VideoFile_handler::Write_KX3_header()
{
    // Stores the header object as one block at position 0. Without an open file it does nothing
    // and says nothing; a text that is too long or a failed write throws, and the caller has to
    // report it.
    Trace_Items("*Write_KX3_header, m_File_Num =  ", File_num());
    if (!File_open())
        return;
    const QString xml = header().XML_string();
    // A header that does not fit would be stored as zeros, and with it every frame's way in.
    if (!kx3::fitsXmlArea(xml))
        throw KxvError(kxv_err::Overflow, QStringLiteral("Header too long (%1 characters, %2 at most): not stored!")
                                               .arg(xml.size())
                                               .arg(kx3::kXmlAreaSize));
    const QByteArray block = kx3::buildHeaderBlock(xml);
    // pwrite leaves the append position where it is.
    if (!m_file.writeAt(0, block.constData(), block.size()))
        throw KxvError(57, QStringLiteral("Device I/O error: ") + m_file.lastErrorText());
}

void cls_VideoFile_handler::Write_XML_Header()
{
    // Standard exceptions end in a report here, so callers get no sign of a failed write. The time
    // and program fields are already changed in memory when the write starts.
    try {
        if (!Has_XML_header()) {
            Trace_Items("*Has_XML_header = False");
            return;
        }
        if (m_Read_only && File_open()) {
            // Opened for reading only: the change stays in memory.
            message(QStringLiteral("File is read-only!"));
            return;
        }
        Cls_XML_header &h = header();
        h.Update_Time(General_Now_Text()); // the regional general date and time
        h.Update_Program(globals::g_Program_ID);
        // Remembered so that a file opened just for this write is closed again, while one the
        // caller had open stays open. A kind can ask for the file to stay open either way.
        const bool openedHere = !File_open();
        if (openedHere) {
            // Never creates a file: a recording that is gone stays gone.
            if (!m_file.open(m_File_Name, RawFile::Mode::ReadWrite))
                throw KxvError(accessErrorNumber(m_file.lastError()), m_file.lastErrorText());
        }
        m_Recording->writeHeaderText();
        if (openedHere && !m_Recording->staysOpenAfterHeaderWrite())
            m_file.close();
    } catch (const std::exception &e) {
        report(e, 0, kLocWriteXml);
    }
}

// Fills the header object from the file's first block. Failures are reported here and give false
// with the file still open; Open_RGB_File then clears the header object and closes the file.
bool cls_VideoFile_handler::Read_KX3_Headers()
{
    Trace_Items("*Read_KX3_Headers start");
    QByteArray block(kx3::kHeaderBlockSize, '\0');
    if (!m_file.readAt(0, block.data(), block.size())) {
        KXV_Error_Handler(QStringLiteral("Recording too short for its header block"), 62, 0, kLocHeaders,
                          m_File_Name);
        return false;
    }
    const int32_t stored = kx3::storedXmlLength(block);
    const QString text = kx3::xmlTextOfHeaderBlock(block);
    m_mfrva = kx3::kFirstRecordPos;
    // The stored length and the extracted text must both be usable before the header object is
    // given the text.
    if (stored <= 0 || text.isEmpty()) {
        KXV_Error_Handler(QStringLiteral("Subscript out of range"), kxv_err::SubscriptOutOfRange, 0, kLocHeaders,
                          m_File_Name);
        return false;
    }
    header().XML_string(text);
    Trace_Items("*Read_KX3_Headers end, mfrva = ", qint64(m_mfrva), ", XML_len = ", stored);
    // The text was there, but that does not make it valid XML: this asks whether parsing produced
    // a document.
    if (!header().Has_XML()) {
        KXV_Error_Handler(QStringLiteral("Recording header does not parse"), kxv_err::ObjectNotSet, 0, kLocHeaders,
                          m_File_Name);
        return false;
    }
    return true;
}

void cls_VideoFile_handler::Read_Top_Delimiter()
{
    const QString text = header().Hdr_spare1();
    // Text that is no number raises a KxvError, which Open_RGB_File catches to use 0 instead.
    m_Top_Delimiter = text == QLatin1String("0000") ? int16_t(0) : cInt16(text);
}

// Runs after a close or a failed open. The file name, the kind and the header object stay, as do
// the .kx3 frame counts; the suffix is emptied, so openers must set it again.
void cls_VideoFile_handler::resetOpenState()
{
    m_Write_Error = 0;
    m_Last_Sync_Mill.reset();
    m_file_suffix.clear();
    m_Width = m_Height = 0;
    m_Num_Frames = 0;
    m_Mill_per_Frame = 0;
    m_Painter.setRotated(false);
    m_Measured_Sample_Size = 0;
    m_Drive_Root.clear();
    m_Drive_Type = 0;
    m_Start_Frame = 0;
    m_Reduced_Only_Frame = 0;
    m_Nothing_Shown = true;
    m_Legacy = videofile::LegacyState{};
    m_Older = {};
    m_Painter.forgetOverlay();
    // This state belongs to the kind object, not to the handler; other kinds give nullptr here.
    if (videofile::AviFileState *avi = aviFile())
        *avi = {};
}

// Standard exceptions and open errors are reported here, not passed on, so success shows in
// File_open(). The header supplies the first values; the sample size and frame count are then
// checked against the file itself.
void cls_VideoFile_handler::Open_RGB_File()
{
    Trace_Items("*Open_RGB_File, begin ", "Filename = ", m_File_Name, " Filelength = ",
                qint64(QFileInfo(m_File_Name).size()));
    m_Last_Read_Frame = 0;
    m_Reduced_Only_Frame = 0;
    m_Nothing_Shown = true; // another recording's picture is never read as this one's
    m_Sample_Valid = false;
    m_Damaged_Records.clear();
    m_Reported_Records.clear();
    // Counts and reports belong to one recording.
    m_RGB_frames_appended = 0;
    m_Measured_Sample_Size = 0;
    m_No_File_Reported = m_Full_Reported = m_Drop_Reported = false;
    m_Write_Error = 0;
    // Also the open routine of the capture station, which appends to a .kx3 recording whatever its name.
    if (!Is_Kind(videofile::RecordingKind::Kx3))
        m_Recording = videofile::makeKx3Recording(*this);
    // Worked out again because closing the previous recording emptied it.
    m_file_suffix = File_Suffix(m_File_Name);
    if (!openExisting()) {
        const int number = accessErrorNumber(m_file.lastError());
        Trace_Items("*Open_RGB_file_Error");
        // beep() needs an application object; qApp is null in a program without one.
        if (qApp)
            QApplication::beep();
        message(QStringLiteral("Windows error when trying to open file: ") + m_File_Name + kCrLf +
                QStringLiteral("Windows says: ") + m_file.lastErrorText() + QStringLiteral(" ,error number = ") +
                QString::number(number));
        return;
    }
    // Marks the step reached, in tens, for the error report; these are not source lines.
    int line = 10;
    try {
        if (!Read_KX3_Headers()) {
            // A damaged header block never leaves another recording's header behind.
            clearHeaderObject();
            m_file.close();
            return;
        }
        line = 20;
        Cls_XML_header &h = header();
        const int64_t fileLength = m_file.size();
        const int16_t w = h.RGB_X();
        const int16_t hh = h.RGB_Y();
        // Checked before anything is sized by it: a side of 0, a negative one or one above
        // kMaxPictureSide ends the open through the catch below.
        if (w <= 0 || hh <= 0 || w > videofile::kMaxPictureSide || hh > videofile::kMaxPictureSide)
            throw KxvError(kxv_err::Overflow, QStringLiteral("Picture size out of range: ") + QString::number(w) +
                                                  QStringLiteral("*") + QString::number(hh));
        m_Width = w;
        m_Height = hh;
        line = 30;
        // Bitmaps of the size this recording needs are kept; others are made again on first use.
        m_Painter.keepForSize(w, hh); // nothing of the last recording is pending for its bitmaps
        m_Interlaced = h.RGB_interlaced();
        m_RGB_Fourcc = h.RGB_fourcc();
        m_Codec_Name = h.RGB_JPEG_codec();
        line = 40;
        // Sample size: the header's, checked against record 1's own descriptor.
        int32_t headerSize = 0;
        try {
            headerSize = h.RGB_Sample_Size();
        } catch (const KxvError &) {
            headerSize = 0; // a recording that never got a frame holds a placeholder
        }
        m_Header_Sample_Size = headerSize;
        m_Sample_Size = headerSize;
        m_Actual_Sample_Size = 0;
        m_Samplesize_Error = false;
        // A shorter file cannot hold the head of record 1, so the header's size stands unchecked
        // and the measured size stays 0.
        if (fileLength >= kx3::kHeaderBlockSize + kx3::kBufferOffset) {
            // Only the head of record 1: its descriptor holds the record size.
            kx3::SampleRecord::Head first{};
            const std::optional<kx3::SampleRecord> record =
                m_file.readAt(kx3::kHeaderBlockSize, first.data(), int64_t(first.size()))
                    ? kx3::SampleRecord::fromHead(first.data())
                    : std::nullopt;
            if (record && record->size() <= videofile::kMaxSampleSize) {
                const int64_t measured = record->size();
                m_Actual_Sample_Size = int32_t(measured);
                // One damaged field must not hide good frames: the size whose records line up wins.
                if (measured != headerSize && recordsLineUp(fileLength, measured) > recordsLineUp(fileLength, headerSize)) {
                    m_Samplesize_Error = true;
                    m_Sample_Size = int32_t(measured);
                }
            }
        }
        // Guards the buffer allocation and the record count below: neither may use a size from a
        // damaged header.
        const bool sizeUsable = m_Sample_Size > kx3::kRecordOverhead && m_Sample_Size <= videofile::kMaxSampleSize;
        line = 50;
        m_Painter.setRotated(h.RGB_Rotated());
        try {
            Read_Top_Delimiter();
        } catch (const KxvError &) {
            m_Top_Delimiter = 0;
        }
        // The buffer is kept when the next recording has the same record size. An unusable size
        // frees it, so the capacity never speaks for a buffer that is gone.
        if (sizeUsable && m_Read_Sample_Capacity != m_Sample_Size) {
            m_Read_Sample.reset(new uint8_t[size_t(m_Sample_Size)]);
            m_Read_Sample_Capacity = m_Sample_Size;
        } else if (!sizeUsable) {
            m_Read_Sample.reset();
            m_Read_Sample_Capacity = 0;
        }
        line = 60;
        int16_t headerFrames = 0;
        bool countDamaged = false; // missing or no number: the frames are counted from the file's size
        try {
            headerFrames = h.G_Frames_no();
        } catch (const KxvError &) {
            headerFrames = 0;
            countDamaged = true;
        }
        m_Header_Frames = headerFrames;
        m_Num_RGB_Frames = headerFrames;
        m_Numsamples_Error = false;
        m_Calculated_Frames = 0;
        // Count the complete records: frames appended after the header's last
        // update count, a partial last record does not, records the header
        // promises but the file lacks are not offered.
        int64_t complete = 0;
        // With records of 1000 bytes, 10400 bytes behind the header block give 10 complete
        // records. An unusable size leaves the count at 0, so no frames are offered.
        if (sizeUsable && fileLength > kx3::kHeaderBlockSize)
            complete = (fileLength - kx3::kHeaderBlockSize) / m_Sample_Size;
        // The cap comes before the narrowing to int16_t below.
        if (complete > kx3::kMaxFrames)
            complete = kx3::kMaxFrames;
        if (sizeUsable)
            m_Calculated_Frames = int16_t(complete); // measured: reported beside the header's count
        if (complete != headerFrames) {
            m_Num_RGB_Frames = int16_t(complete);
            m_Numsamples_Error = true;
            // If the header says 8 and the file holds 10, the header in memory is raised to 10. If
            // the file holds fewer, the header keeps its count and the shortage is told below.
            if (complete > headerFrames) {
                // In memory; the next header write keeps them. A header without the element keeps none.
                try {
                    h.Frames_no(int16_t(complete));
                } catch (const KxvError &e) {
                    // ObjectNotSet stands for the missing element and is tolerated; other errors
                    // go on to the outer catch and end the open.
                    if (e.number() != kxv_err::ObjectNotSet)
                        throw;
                }
                if (m_Actual_Sample_Size > 0 && m_Samplesize_Error)
                    h.L_RGB_Sample_Size(m_Actual_Sample_Size);
            }
        }
        // A damaged count was read as 0, so it could never look like a short recording; it gets
        // its own message.
        if (countDamaged)
            tellDamagedFrameCount(int16_t(complete));
        else if (sizeUsable && complete < headerFrames)
            tellShortRecording(headerFrames, int16_t(complete));
        line = 70;
        try {
            m_JPEG_Quality = cInt16(h.RGB_JPEG_Quality());
        } catch (const KxvError &) {
            m_JPEG_Quality = 0;
        }
        m_Num_Frames = m_Num_RGB_Frames;
        // An interlaced frame holds two fields: 100 frames make 200 fields, 40 ms per frame and 20
        // ms per field. A progressive recording has 100 fields for 100 frames, at 20 ms each.
        if (m_Interlaced) {
            m_Num_Fields = 2 * m_Num_Frames;
            m_Mill_per_Frame = 40;
            m_Mill_per_Field = 20;
        } else {
            m_Num_Fields = m_Num_Frames;
            m_Mill_per_Frame = 20;
        }
        line = 80;
        // Probes records 1, 2 and the last without decoding them, to find damage early. With
        // exactly 2 frames record 2 is read twice; with 1 frame nothing is probed.
        if (m_Num_RGB_Frames > 1) {
            // A damaged record hides nothing else: every record is read on its own, and the
            // damaged ones are named once, here.
            m_Quiet_Reads = true;
            Trace_Items("*Open_RGB_File, Read_RGB_sample 1");
            Read_RGB_sample(1, false);
            Trace_Items("*Open_RGB_File, Read_RGB_sample 2");
            Read_RGB_sample(2, false);
            Trace_Items("*Open_RGB_File, Read_RGB_sample m_Num_RGB_Frames ", m_Num_RGB_Frames);
            Read_RGB_sample(m_Num_RGB_Frames, false);
            // Lifted before the summary, so that later reads report damage one by one again.
            m_Quiet_Reads = false;
            tellDamagedRecords();
        }
        Trace_Items("*Open_RGB_File end, m_File_Num = ", File_num());
    } catch (const std::exception &e) {
        Trace_Items("*Open_RGB_file_Error");
        report(e, line, kLocOpen, m_File_Name);
        // A recording whose header cannot be used is not left half open.
        m_file.close();
        resetOpenState();
    }
}

void cls_VideoFile_handler::tellOnce(const char *damage, const QString &text)
{
    // Named once a run per recording: the capture station opens it again for every segment.
    static QSet<QString> told;
    // The damage kind is part of the key, so one file can be told of both "count" and "short". The
    // set is static and shared by all handler objects; the same file under another path text
    // counts as another recording.
    const QString key = QLatin1String(damage) + QLatin1Char('\n') + m_File_Name;
    if (told.contains(key))
        return;
    told.insert(key);
    Trace_Items(text);
    Write_Event_Log(text);
    message(text);
}

void cls_VideoFile_handler::tellDamagedFrameCount(int16_t framesFound)
{
    tellOnce("count", QStringLiteral("The frame count in the header of ") + m_File_Name + QStringLiteral(" is damaged; the ") +
                       QString::number(framesFound) + QStringLiteral(" frames found in the file are shown."));
}

void cls_VideoFile_handler::tellShortRecording(int16_t headerFrames, int16_t framesFound)
{
    tellOnce("short", QStringLiteral("The header of ") + m_File_Name + QStringLiteral(" counts ") +
                       QString::number(headerFrames) + QStringLiteral(" frames, but the file holds only ") +
                       QString::number(framesFound) + QStringLiteral(" whole frames; the ") +
                       QString::number(framesFound) + QStringLiteral(" frames are shown."));
}

void cls_VideoFile_handler::tellDamagedRecords()
{
    if (m_Damaged_Records.empty())
        return;
    QStringList numbers;
    // The set is ordered and free of repeats, so the numbers come out ascending. Each is also
    // noted as reported, which marks it as already named to the user.
    for (const int16_t n : m_Damaged_Records) {
        numbers << QString::number(n);
        m_Reported_Records.insert(n);
    }
    const QString text = QStringLiteral("Damaged records in ") + m_File_Name + QStringLiteral(": ") +
                         numbers.join(QStringLiteral(", ")) +
                         QStringLiteral(". They are shown as corrupted frames; every other frame is shown.");
    Trace_Items(text);
    Write_Event_Log(text);
    message(text);
}

// Does nothing without an open file, so it may be called repeatedly. If the kind's close fails,
// the error is reported and the function returns with the file and its state still in place.
void cls_VideoFile_handler::Close_File()
{
    Trace_Items("*Close_File m_File_Num = ", File_num());
    if (!File_open())
        return;
    try {
        // The kind closes first, while the handle is open and the open state is filled, because it
        // may still write to the file.
        if (m_Recording)
            m_Recording->close();
    } catch (const std::exception &e) {
        report(e, 0, kLocClose, m_File_Name);
        return;
    }
    m_file.close();
    resetOpenState();
}
