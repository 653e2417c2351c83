#include "videofile/cls_videofile_handler.h"

#include "common/error_trap.h"

#include "common/conversions.h"
#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/file_name_helpers.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "header/cls_xml_header.h"
#include "platform/dialogs.h"
#include "platform/image_lib.h"
#include "videofile/handler_helpers.h"
#include "videofile/jpeg_codec.h"

#include <QApplication>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kLocRead = QStringLiteral("Read_RGB_sample of Class Module Class_RGB_file_handler");
const QString kLocOpen = QStringLiteral("Open_file of Class Module Class_RGB_file_handler");
const QString kLocClose = QStringLiteral("Close_file of Class Module cls_AVI_handler");
const QString kLocHeaders = QStringLiteral("Read_KX3_Headers of Class Module cls_VideoFile_handler");
const QString kLocAppend = QStringLiteral("Append_Compressed_RGB_Frame of Class Module cls_VideoFile_handler");
const QString kLocField = QStringLiteral("Draw_RGB_Field of Class Module cls_VideoFile_handler");
const QString kLocWriteXml = QStringLiteral("Write_XML_header of Class Module cls_AVI_handler");

using videofile::detail::accessErrorNumber;
using videofile::detail::toInt16;
} // namespace

cls_VideoFile_handler::cls_VideoFile_handler()
{
    Trace_Items("* cls_VideoFile_Handler Initialize***, M_index = ", m_index);
    if (globals::g_Exiting) {
        m_Codec_Name.clear();
        return;
    }
    m_Rotate_Source.setID_string(QStringLiteral("obj_DIB_Rotate_Source"));
    m_Rotate_Source.Create(720, 576);
    m_Rotate_Target.setID_string(QStringLiteral("obj_DIB_Rotate_Target"));
    m_Rotate_Target.Create(576, 720);
    for (int i = 0; i < 3; ++i) {
        m_Deint_Target[i].setID_string(QStringLiteral("obj_DIB_Deint_target ") + QString::number(i + 1));
        m_Deint_Target[i].Create(720, 576);
        m_Deint_Source[i].setID_string(QStringLiteral("obj_DIB_Deint_source ") + QString::number(i + 1));
        m_Deint_Source[i].Create(720, 576);
    }
    m_RGB_Mode = true;
    m_Codec_Name = QStringLiteral("Intel");
    Trace_Items("* cls_VideoFile_Handler Initialize***, end ");
}

cls_VideoFile_handler::~cls_VideoFile_handler()
{
    Trace_Items("*cls_AVI_handler Terminate***, M_index = ", m_index, " M_ID = ", m_ID);
    try {
        if (File_open())
            Close_File();
    } catch (...) {
        Drop_Error("closing at the end of the run: nobody is left to tell");
    }
}

// ---------------------------------------------------------------- helpers

void cls_VideoFile_handler::report(const std::exception &e, int line, const QString &location, const QString &extra)
{
    if (const auto *k = dynamic_cast<const KxvError *>(&e))
        KXV_Error_Handler(*k, line, location, extra);
    else
        KXV_Error_Handler(QString::fromUtf8(e.what()), 51, line, location, extra);
}

void cls_VideoFile_handler::message(const QString &text)
{
    platform::dialogs().messageBox(text, platform::vbOKOnly, QString());
}

Cls_XML_header &cls_VideoFile_handler::header()
{
    if (!m_XML_header)
        m_XML_header = std::make_unique<Cls_XML_header>();
    return *m_XML_header;
}

void cls_VideoFile_handler::clearHeaderObject()
{
    m_XML_header = std::make_unique<Cls_XML_header>();
}

// ---------------------------------------------------------------- identity and file

void cls_VideoFile_handler::setFile_name(const QString &name)
{
    m_File_Name = name;
    m_file_suffix = File_Suffix(name);
}

bool cls_VideoFile_handler::Has_XML_header()
{
    m_file_suffix = File_Suffix(m_File_Name);
    return m_file_suffix == QLatin1String("kx1") || m_file_suffix == QLatin1String("kx2") ||
           m_file_suffix == QLatin1String("kx3") || m_AVI_Positions.found(m_AVI_Positions.xml);
}

int64_t cls_VideoFile_handler::File_size() const
{
    const QFileInfo info(m_File_Name);
    if (!info.exists())
        throw KxvError(kxv_err::FileNotFound, QStringLiteral("File not found"));
    return info.size();
}

bool cls_VideoFile_handler::Open_File(const QString &name)
{
    Trace_Items("*cls_AVI_handler Open_file, File_name = ", name);
    Close_File();
    m_File_Name = name;
    const QFileInfo info(name);
    if (!info.exists() || !info.isFile()) {
        Trace_Items("*OF1, filename = ", name);
        return false;
    }
    if (info.size() < 100) {
        message(QStringLiteral("Corrupt file, (Invalid file length)"));
        Trace_Items("*OF2");
        return false;
    }
    m_file_suffix = File_Suffix(name);
    Trace_Items("*cls_AVI_handler Open_file, m_file_suffix  = ", m_file_suffix);
    static const QStringList known = {QStringLiteral("AVI"), QStringLiteral("KX1"), QStringLiteral("SDV"),
                                      QStringLiteral("DV"),  QStringLiteral("KX3"), QStringLiteral("KX2")};
    if (!known.contains(m_file_suffix.toUpper())) {
        message(QStringLiteral("cls_AVI_handler can't open this file type! ") + name);
        Trace_Items("*OF3");
        return false;
    }
    m_Read_only = !info.isWritable();
    if (m_file_suffix == QLatin1String("kx3")) {
        Open_RGB_File();
        if (m_Interlaced) {
            m_Mill_per_Frame = 40;
            m_Mill_per_Field = 20;
        } else {
            m_Mill_per_Frame = 20;
        }
        return true;
    }
    return openLegacy(info.size());
}

bool cls_VideoFile_handler::rename_file(const QString &newName)
{
    // Only a bare name: the recording stays in its own folder.
    if (newName.isEmpty() || newName.contains(QLatin1Char('/')) || newName.contains(QLatin1Char('\\')) ||
        newName == QLatin1String(".") || newName == QLatin1String("..")) {
        message(QStringLiteral("Invalid file name!"));
        return false;
    }
    const QString target = QFileInfo(m_File_Name).dir().filePath(newName);
    if (QFileInfo::exists(target)) {
        message(QStringLiteral("New file already exists!"));
        return false;
    }
    Close_File();
    if (!QFile::rename(m_File_Name, target)) {
        message(QStringLiteral("File: ") + m_File_Name + QStringLiteral(" Open error! "));
        return false;
    }
    Open_File(target);
    return true;
}

void cls_VideoFile_handler::Position_at_End()
{
    m_Last_File_Length = QFileInfo(m_File_Name).size();
    int64_t end = m_Last_File_Length;
    // A partial last record (a crash mid-write) is overwritten, so records stay
    // at their computed positions.
    if (m_file_suffix == QLatin1String("kx3") && m_Sample_Size > 0 && end > kx3::kHeaderBlockSize)
        end = kx3::kHeaderBlockSize + (end - kx3::kHeaderBlockSize) / m_Sample_Size * m_Sample_Size;
    if (end < kx3::kHeaderBlockSize && m_file_suffix == QLatin1String("kx3"))
        end = kx3::kHeaderBlockSize;
    m_file.seek(end);
}

void cls_VideoFile_handler::Open_File_Clean()
{
    if (!File_open())
        openExisting();
}

int cls_VideoFile_handler::recordsLineUp(int64_t fileLength, int64_t size)
{
    if (size <= kx3::kRecordOverhead || size > videofile::kMaxSampleSize || fileLength < kx3::kHeaderBlockSize + size)
        return -1;
    const int64_t records = (fileLength - kx3::kHeaderBlockSize) / size;
    // Records 1, 2, the middle one and the last start with their marker; a whole number of them fills the file.
    int score = (fileLength - kx3::kHeaderBlockSize) % size == 0 ? 1 : 0;
    int64_t checked = 0;
    for (const int64_t n : {int64_t(1), int64_t(2), records / 2 + 1, records}) {
        if (n < 1 || n > records || n <= checked)
            continue;
        checked = n;
        uint8_t marker[4];
        if (m_file.readAt(kx3::kHeaderBlockSize + (n - 1) * size, marker, sizeof marker) && kx3::hasMarker(marker, "RGBS"))
            score += 2;
    }
    return score;
}

bool cls_VideoFile_handler::openExisting()
{
    if (m_file.open(m_File_Name, RawFile::Mode::ReadWrite))
        return true;
    const int err = m_file.lastError();
    // Another user's file, mode 0444 or read-only media: it is still read, never written.
    if ((err == EACCES || err == EROFS || err == EPERM) && m_file.open(m_File_Name, RawFile::Mode::ReadOnly)) {
        m_Read_only = true;
        return true;
    }
    return false;
}

void cls_VideoFile_handler::Close_File_clean()
{
    if (File_open())
        m_file.close();
}

// ---------------------------------------------------------------- create, open, close

void cls_VideoFile_handler::Create_File()
{
    if (!m_file.open(m_File_Name, RawFile::Mode::ReadWriteCreate)) {
        const int number = accessErrorNumber(m_file.lastError());
        message(QStringLiteral("File error! Check capture folder! ") + kCrLf + QString::number(number) +
                QStringLiteral(" ") + m_file.lastErrorText());
        return;
    }
    m_file_suffix = File_Suffix(m_File_Name);
    m_Segments_Num = 0;
    // A new recording starts its own count.
    m_RGB_frames_appended = 0;
    m_Measured_Sample_Size = 0;
    m_Num_RGB_Frames = 0;
    m_No_File_Reported = m_Full_Reported = m_Drop_Reported = false;
}

void cls_VideoFile_handler::Create_KX3_header()
{
    Trace_Items("*Create_KX3_header");
    clearHeaderObject();
    Cls_XML_header &h = header();
    h.rgb(true);
    h.Create_Header();
    h.RGB_X(toInt16(m_Cropped_X));
    h.RGB_Y(toInt16(m_Cropped_Y));
    h.RGB_interlaced(m_New_Interlaced);
    h.RGB_preview_on(false);
    const int16_t quality = globals::g_Initial_Quality > 0 ? globals::g_Initial_Quality : int16_t(80);
    h.RGB_JPEG_Quality(QString::number(quality));
    h.RGB_fps(QStringLiteral("0"));
    h.RGB_Rotated(m_New_Rotated);
    h.Hdr_spare1(QString::number(m_New_Topdelim));
    h.comment(1, QString());
    if (m_RGB_Mode) {
        h.RGB_fourcc(m_Codec_Name == QLatin1String("Intel") ? QStringLiteral("IJL") : QStringLiteral("MJPG"));
        h.RGB_JPEG_codec(m_Codec_Name);
    } else {
        h.RGB_Image_size(0);
    }
    Trace_Items("Write_KX3_Header m_File_Name = : ", m_File_Name);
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
    try {
        if (!Has_XML_header()) {
            Trace_Items("*Has_XML_header = False");
            return;
        }
        Cls_XML_header &h = header();
        h.Update_Time(General_Now_Text()); // the regional general date and time
        h.Update_Program(globals::g_Program_ID);
        const bool openedHere = !File_open();
        if (openedHere) {
            // Never creates a file: a recording that is gone stays gone.
            if (!m_file.open(m_File_Name, RawFile::Mode::ReadWrite))
                throw KxvError(accessErrorNumber(m_file.lastError()), m_file.lastErrorText());
        }
        if (m_file_suffix == QLatin1String("kx3")) {
            Write_KX3_header(); // the file stays open, also when opened here
        } else {
            writeKxvXml(); // kx1, kx2
            if (openedHere)
                m_file.close();
        }
    } catch (const std::exception &e) {
        report(e, 0, kLocWriteXml);
    }
}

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
    if (stored <= 0 || text.isEmpty()) {
        KXV_Error_Handler(QStringLiteral("Subscript out of range"), kxv_err::SubscriptOutOfRange, 0, kLocHeaders,
                          m_File_Name);
        return false;
    }
    header().XML_string(text);
    Trace_Items("*Read_KX3_Headers end, mfrva = ", qint64(m_mfrva), ", XML_len = ", stored);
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
    m_Top_Delimiter = text == QLatin1String("0000") ? int16_t(0) : cInt16(text);
}

void cls_VideoFile_handler::resetOpenState()
{
    m_file_suffix.clear();
    m_Width = m_Height = 0;
    m_Num_Frames = 0;
    m_Mill_per_Frame = 0;
    m_Display_Rotated = false;
    m_Measured_Sample_Size = 0;
    m_Start_Frame = 0;
    m_Legacy = videofile::LegacyState{};
    resetAviState();
}

void cls_VideoFile_handler::Open_RGB_File()
{
    Trace_Items("*Open_RGB_File, begin ", "Filename = ", m_File_Name, " Filelength = ",
                qint64(QFileInfo(m_File_Name).size()));
    m_Last_Read_Frame = 0;
    m_Sample_Valid = false;
    // Counts and reports belong to one recording.
    m_RGB_frames_appended = 0;
    m_Measured_Sample_Size = 0;
    m_No_File_Reported = m_Full_Reported = m_Drop_Reported = false;
    m_file_suffix = File_Suffix(m_File_Name);
    if (!openExisting()) {
        const int number = accessErrorNumber(m_file.lastError());
        Trace_Items("*Open_RGB_file_Error");
        if (qApp)
            QApplication::beep();
        message(QStringLiteral("Windows error when trying to open file: ") + m_File_Name + kCrLf +
                QStringLiteral("Windows says: ") + m_file.lastErrorText() + QStringLiteral(" ,error number = ") +
                QString::number(number));
        return;
    }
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
        if (w <= 0 || hh <= 0 || w > videofile::kMaxPictureSide || hh > videofile::kMaxPictureSide)
            throw KxvError(kxv_err::Overflow, QStringLiteral("Picture size out of range: ") + QString::number(w) +
                                                  QStringLiteral("*") + QString::number(hh));
        m_Width = w;
        m_Height = hh;
        line = 30;
        if (m_Deint_Target[0].Width() != w) {
            m_Deint_Target[0].Create(w, hh);
            m_Deint_Source[0].Create(w, hh);
        }
        m_Rotate_Target.Create(hh, w);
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
        if (fileLength >= kx3::kHeaderBlockSize + kx3::kBufferOffset) {
            uint8_t first[kx3::kBufferOffset];
            if (m_file.readAt(kx3::kHeaderBlockSize, first, sizeof first) && kx3::hasMarker(first, "RGBS")) {
                const kx3::BufferDescriptor d = kx3::readDescriptor(first + kx3::kSampleHeaderSize);
                const int64_t measured = int64_t(d.elements) + kx3::kRecordOverhead;
                if (d.dimensions == 1 && d.elements > 0 && measured <= videofile::kMaxSampleSize) {
                    m_Actual_Sample_Size = int32_t(measured);
                    // One damaged field must not hide good frames: the size whose records line up wins.
                    if (measured != headerSize && recordsLineUp(fileLength, measured) > recordsLineUp(fileLength, headerSize)) {
                        m_Samplesize_Error = true;
                        m_Sample_Size = int32_t(measured);
                    }
                }
            }
        }
        const bool sizeUsable = m_Sample_Size > kx3::kRecordOverhead && m_Sample_Size <= videofile::kMaxSampleSize;
        line = 50;
        m_Display_Rotated = h.RGB_Rotated();
        try {
            Read_Top_Delimiter();
        } catch (const KxvError &) {
            m_Top_Delimiter = 0;
        }
        if (sizeUsable)
            m_Read_Sample.assign(size_t(m_Sample_Size), 0);
        else
            m_Read_Sample.clear();
        line = 60;
        int16_t headerFrames = 0;
        try {
            headerFrames = h.G_Frames_no();
        } catch (const KxvError &) {
            headerFrames = 0;
        }
        m_Header_Frames = headerFrames;
        m_Num_RGB_Frames = headerFrames;
        m_Numsamples_Error = false;
        m_Calculated_Frames = 0;
        // Count the complete records: frames appended after the header's last
        // update count, a partial last record does not, records the header
        // promises but the file lacks are not offered.
        int64_t complete = 0;
        if (sizeUsable && fileLength > kx3::kHeaderBlockSize)
            complete = (fileLength - kx3::kHeaderBlockSize) / m_Sample_Size;
        if (complete > kx3::kMaxFrames)
            complete = kx3::kMaxFrames;
        if (sizeUsable)
            m_Calculated_Frames = int16_t(complete); // measured: reported beside the header's count
        if (complete != headerFrames) {
            m_Num_RGB_Frames = int16_t(complete);
            m_Numsamples_Error = true;
            if (complete > headerFrames) {
                h.Frames_no(int16_t(complete)); // in memory; the next header write keeps them
                if (m_Actual_Sample_Size > 0 && m_Samplesize_Error)
                    h.L_RGB_Sample_Size(m_Actual_Sample_Size);
            }
        }
        line = 70;
        try {
            m_JPEG_Quality = cInt16(h.RGB_JPEG_Quality());
        } catch (const KxvError &) {
            m_JPEG_Quality = 0;
        }
        m_Num_Frames = m_Num_RGB_Frames;
        if (m_Interlaced) {
            m_Num_Fields = 2 * m_Num_Frames;
            m_Mill_per_Frame = 40;
            m_Mill_per_Field = 20;
        } else {
            m_Num_Fields = m_Num_Frames;
            m_Mill_per_Frame = 20;
        }
        line = 80;
        if (m_Num_RGB_Frames > 1) {
            Trace_Items("*Open_RGB_File, Read_RGB_sample 1");
            Read_RGB_sample(1, false);
            if (videofile::g_Read_Failure)
                return;
            Trace_Items("*Open_RGB_File, Read_RGB_sample 2");
            Read_RGB_sample(2, false);
            if (videofile::g_Read_Failure)
                return;
            Trace_Items("*Open_RGB_File, Read_RGB_sample m_Num_RGB_Frames ", m_Num_RGB_Frames);
            Read_RGB_sample(m_Num_RGB_Frames, false);
            if (videofile::g_Read_Failure)
                return;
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

void cls_VideoFile_handler::Close_File()
{
    Trace_Items("*Close_File m_File_Num = ", File_num());
    if (!File_open())
        return;
    m_file_suffix = File_Suffix(m_File_Name);
    try {
        if (m_file_suffix == QLatin1String("kx3")) {
            Trace_Items("*Close_File kx3, m_RGB_frames_appended = ", m_RGB_frames_appended);
            // Every segment counts, however short.
            if (m_RGB_frames_appended > 0) {
                Cls_XML_header &h = header();
                int16_t frames = 0;
                try {
                    frames = h.G_Frames_no();
                } catch (const KxvError &) {
                    frames = 0;
                }
                int16_t total = toInt16(int32_t(frames) + m_RGB_frames_appended);
                // The header may have promised records the file never got: count what is there.
                const int32_t recordSize = m_Measured_Sample_Size > 0 ? m_Measured_Sample_Size : m_Sample_Size;
                const int64_t length = m_file.size();
                if (recordSize > kx3::kRecordOverhead && length >= kx3::kHeaderBlockSize)
                    total = int16_t(std::min<int64_t>((length - kx3::kHeaderBlockSize) / recordSize, kx3::kMaxFrames));
                int16_t segments = 0;
                try {
                    segments = h.Segments_no();
                } catch (const KxvError &) {
                    segments = 0;
                }
                const int16_t newSegments = toInt16(int32_t(segments) + 1);
                h.Frames_no(total);
                if (m_Measured_Sample_Size > 0)
                    h.L_RGB_Sample_Size(m_Measured_Sample_Size);
                h.Segments_no(newSegments);
                try {
                    if (m_Largest_JPG > h.RGB_Compressed_max_Size())
                        h.RGB_Compressed_max_Size(m_Largest_JPG);
                } catch (const KxvError &) {
                    h.RGB_Compressed_max_Size(m_Largest_JPG);
                }
                try {
                    if (m_Smallest_JPG < h.RGB_Compressed_min_Size())
                        h.RGB_Compressed_min_Size(m_Smallest_JPG);
                } catch (const KxvError &) {
                    h.RGB_Compressed_min_Size(m_Smallest_JPG);
                }
                Write_KX3_header();
                m_RGB_frames_appended = 0;
                m_Segments_Num = newSegments;
                m_Num_RGB_Frames = total;
            }
        } else if (m_file_suffix == QLatin1String("kx1") || m_file_suffix == QLatin1String("kx2")) {
            closeKxv1();
        }
    } catch (const std::exception &e) {
        report(e, 0, kLocClose, m_File_Name);
        return;
    }
    m_file.close();
    resetOpenState();
}

// ---------------------------------------------------------------- appending

void cls_VideoFile_handler::sizeRecordBuffer(int32_t size)
{
    m_RGB_Sample.assign(size_t(size) + kx3::kRecordOverhead, 0);
    kx3::writeSampleHeader(m_RGB_Sample.data(), kx3::SampleHeader{});
    kx3::writeDescriptor(m_RGB_Sample.data() + kx3::kSampleHeaderSize, kx3::BufferDescriptor{1, size, 1});
    std::memcpy(m_RGB_Sample.data() + kx3::kBufferOffset + size, "RGBF", 4);
    m_Buffer_Size = size;
}

bool cls_VideoFile_handler::appendLimitReached()
{
    if (int32_t(m_Num_RGB_Frames) + m_RGB_frames_appended < kx3::kMaxFrames)
        return false;
    if (!m_Full_Reported) {
        m_Full_Reported = true;
        Write_Event_Log(QStringLiteral("Recording full (32767 frames), frames not stored: ") + m_File_Name);
        message(QStringLiteral("The recording holds 32767 frames, its limit. Further frames are not stored!"));
    }
    return true;
}

void cls_VideoFile_handler::dropFrame(const QString &why)
{
    ++m_Dropped_Frames;
    if (m_Drop_Reported)
        return;
    m_Drop_Reported = true;
    Trace_Items(why);
    Write_Event_Log(why);
}

bool cls_VideoFile_handler::writeRecord(const QString &location)
{
    if (m_file.write(m_RGB_Sample.data(), int64_t(m_RGB_Sample.size())))
        return true;
    KXV_Error_Handler(QStringLiteral("Device I/O error: ") + m_file.lastErrorText(), 57, 0, location, m_File_Name);
    return false;
}

void cls_VideoFile_handler::Set_JPG_Maxsize(int32_t size)
{
    if (size == 0) {
        message(QStringLiteral("JPG compression problem, please restart program!"));
        return;
    }
    if (size < 0 || size > videofile::kMaxSampleSize - kx3::kRecordOverhead) {
        KXV_Error_Handler(QStringLiteral("Out of memory"), 7, 0,
                          QStringLiteral("Set_JPG_Maxsize of Class Module cls_VideoFile_handler"),
                          QStringLiteral("jz = ") + QString::number(size));
        return;
    }
    sizeRecordBuffer(size);
    try {
        header().RGB_Compressed_buffer_Size(size);
    } catch (const KxvError &e) {
        Drop_Error(e, "the buffer size is kept in the header only while one is loaded");
    }
}

bool cls_VideoFile_handler::Append_Compressed_RGB_Frame(int32_t local, int32_t mill, int32_t delta, int16_t quality,
                                                        int32_t length, const uint8_t *jpeg, int32_t events)
{
    if (!File_open()) {
        // Once per segment: frames keep arriving 25 to 50 times a second.
        if (!m_No_File_Reported) {
            m_No_File_Reported = true;
            Trace_Items("*m_File_Num = 0,Append_Compressed_RGB_Frame ");
            message(QStringLiteral("*m_File_Num = 0,Append_Compressed_RGB_Frame , please notify developer!"));
        }
        return false;
    }
    if (appendLimitReached())
        return false;
    if (m_Buffer_Size <= 0 || length < 0 || length > m_Buffer_Size || (length > 0 && !jpeg)) {
        dropFrame(QStringLiteral("Frame dropped: JPEG of ") + QString::number(length) +
                  QStringLiteral(" bytes does not fit the record buffer of ") + QString::number(m_Buffer_Size) +
                  QStringLiteral(" bytes, file = ") + m_File_Name);
        return false;
    }
    uint8_t *rec = m_RGB_Sample.data();
    kx3::putLe32(rec + 8, mill);
    kx3::putLe32(rec + 12, delta);
    kx3::putLe32(rec + 16, local);
    kx3::putLe32(rec + 24, int32_t(quality));
    kx3::putLe32(rec + 32, length);
    kx3::putLe32(rec + 36, events);
    if (length > 0)
        std::memcpy(rec + kx3::kBufferOffset, jpeg, size_t(length));
    if (!writeRecord(kLocAppend))
        return false;
    ++m_RGB_frames_appended;
    if (m_RGB_frames_appended == 1) {
        m_Measured_Sample_Size = int32_t(m_RGB_Sample.size());
        try {
            header().L_RGB_Sample_Size(m_Measured_Sample_Size);
        } catch (const KxvError &e) {
            Drop_Error(e, "the measured sample size goes into the header only while one is loaded");
        }
    }
    return true;
}

void cls_VideoFile_handler::JPG_Sizes(int32_t smallest, int32_t largest)
{
    m_Smallest_JPG = smallest;
    m_Largest_JPG = largest;
}

void cls_VideoFile_handler::Add_Segment_num()
{
    m_Segments_Num = toInt16(int32_t(m_Segments_Num) + 1);
    // A new segment reports its own problems once again.
    m_No_File_Reported = m_Drop_Reported = false;
}

void cls_VideoFile_handler::Add_Reduced_Quality_num(int16_t n)
{
    Cls_XML_header &h = header();
    h.JPG_Reduced_Qual_num(toInt16(int32_t(h.JPG_Reduced_Qual_num()) + n));
}

void cls_VideoFile_handler::setMeasured_fps(int16_t fps) { header().RGB_fps(QString::number(fps)); }

void cls_VideoFile_handler::setLast_Capture_time(const QString &text) { header().Last_Capture_time(text); }

// ---------------------------------------------------------------- reading

int64_t cls_VideoFile_handler::RGB_video_adress(int16_t n) const
{
    return m_mfrva + int64_t(int16_t(n - 1)) * m_Sample_Size;
}

bool cls_VideoFile_handler::readRecord(int16_t m)
{
    if (!File_open() || m < 1 || m_Sample_Size <= kx3::kRecordOverhead ||
        m_Read_Sample.size() != size_t(m_Sample_Size))
        return false;
    const int64_t offset = RGB_video_adress(m) - 1;
    ++m_File_Reads;
    if (!m_file.readAt(offset, m_Read_Sample.data(), m_Sample_Size))
        return false; // missing or truncated record
    const uint8_t *p = m_Read_Sample.data();
    if (!kx3::hasMarker(p, "RGBS"))
        return false;
    const kx3::BufferDescriptor d = kx3::readDescriptor(p + kx3::kSampleHeaderSize);
    const int32_t n = m_Sample_Size - kx3::kRecordOverhead;
    const kx3::SampleHeader s = kx3::readSampleHeader(p);
    if (d.dimensions != 1 || d.elements != n || s.jpegLength < 0 || s.jpegLength > n)
        return false;
    m_Sample = s;
    return true;
}

void cls_VideoFile_handler::Read_RGB_sample(int16_t n, bool decode)
{
    Trace_Items("*Read_RGB_sample begin , FNum = ", n);
    if (isLegacyDv()) { // playback reads older recordings through here too
        readFramePicture(n);
        return;
    }
    videofile::g_Read_Failure = false;
    if (n == m_Last_Read_Frame && n != 0)
        return;
    m_RGB_Checksum = 0;
    int16_t m = n;
    if (n == 0) {
        Write_Event_Log(QStringLiteral("!!! FNum 0->1 File: ") + m_File_Name);
        m = 1;
    }
    if (!readRecord(m)) {
        // Nothing of an earlier frame is reported as this one's.
        videofile::g_Read_Failure = true;
        m_Sample = kx3::SampleHeader{};
        m_Sample_Valid = false;
        m_Last_Read_Frame = 0;
        m_Current_Frame = m;
        m_Frame_Time = 0;
        Trace_Items("*Read_RGB_sample failed, FNum = ", n, " ", m_File_Name);
        if (decode) {
            drawCorruptedFrame();
            m_Deint_Pixels = m_Deint_Source[0].DIBSectionBitsPtr();
        }
        return;
    }
    m_Sample_Valid = true;
    const uint8_t *buffer = m_Read_Sample.data() + kx3::kBufferOffset;
    for (int32_t i = 100; i <= m_Sample.jpegLength; i += 1000)
        if (i < m_Sample_Size)
            m_RGB_Checksum += buffer[i - 1];
    m_Last_Read_Frame = m;
    m_Current_Frame = m;
    m_Frame_Time = Round_To_Step(m_Sample.captureMill, 40) - 10;
    if (!decode)
        return;
    cDIBSection &frame = m_Deint_Source[0];
    if (m_RGB_Fourcc == QLatin1String("IJL") || m_RGB_Fourcc == QLatin1String("JPEG")) {
        ++m_Decodes;
        if (!mIntelJPEGLibrary::Decode_JPG_to_DIB(frame, buffer, m_Sample.jpegLength)) {
            Trace_Items("*bres = false, Read_RGB_sample, FNum = ", n);
            drawCorruptedFrame();
        }
    } else {
        // Stored pixels: only when the buffer really holds a whole picture.
        const int64_t need = int64_t(cDIBSection::BytesPerScanLine(m_Width)) * m_Height;
        if (m_Width > 0 && m_Height > 0 && need <= m_Sample_Size - kx3::kRecordOverhead &&
            (frame.Width() == m_Width && frame.Height() == m_Height ? true : frame.Create(m_Width, m_Height)))
            std::memcpy(frame.DIBSectionBitsPtr(), buffer, size_t(need));
        else
            drawCorruptedFrame();
    }
    m_Deint_Pixels = frame.DIBSectionBitsPtr();
    Trace_Items("*Read_RGB_sample end , FNum = ", n);
}

void cls_VideoFile_handler::drawCorruptedFrame()
{
    cDIBSection &frame = m_Deint_Source[0];
    if (!frame.isValid()) {
        const int32_t w = m_Width > 0 ? m_Width : 720;
        const int32_t h = m_Height > 0 ? m_Height : 576;
        if (!frame.Create(w, h))
            return;
    }
    frame.Fill_with_RGB(0xFF0000); // blue
    frame.paintInto([](QPainter &p) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(64);
        p.setFont(font);
        p.setPen(QColor(255, 0, 0));
        p.drawText(QRect(QPoint(10, 100), QPoint(500, 400)), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("Corrupted video\n in this frame!"));
    });
}

int16_t cls_VideoFile_handler::KX3_Capture_Delta() const { return toInt16(m_Sample.captureDelta); }

int32_t cls_VideoFile_handler::RGB_TimeStamp()
{
    return m_Frame_Time + (m_Field_To_Show == 2 ? 20 : 0) - header().Start_PC_mill(1);
}

int32_t cls_VideoFile_handler::Multi_TimeStamp() const { return m_Frame_Time + (m_Field_To_Show == 2 ? 20 : 0); }

// ---------------------------------------------------------------- display

bool cls_VideoFile_handler::Prepare_Field(int32_t field)
{
    const double frameNumber = std::floor(double(field) / 2.0 + 0.5);
    if (frameNumber > 32767 || frameNumber < -32768)
        throw KxvError(kxv_err::Overflow, QStringLiteral("Overflow"));
    const int16_t frame = int16_t(frameNumber);
    if (isLegacyDv())
        readFramePicture(frame);
    else
        Read_RGB_sample(frame, true);
    const bool readFailed = videofile::g_Read_Failure;
    m_Displayed_Frame = frame;
    m_Field_To_Show = (field % 2 != 0) ? 1 : 2;
    m_Current_Field = field;
    makeFieldFromFrame(readFailed);
    const int32_t start = m_Start_Frame == 0 ? 1 : m_Start_Frame;
    m_Effective_Time = float((field - start) * m_Mill_per_Field);
    return !readFailed;
}

void cls_VideoFile_handler::makeFieldFromFrame(bool readFailed)
{
    const cDIBSection &frame = m_Deint_Source[0];
    cDIBSection &field = m_Deint_Target[0];
    m_Deint_Size_Mismatch = false;
    if (field.Width() != frame.Width() || field.Height() != frame.Height() || !field.isValid()) {
        m_Deint_Size_Mismatch = true;
        field.Create(frame.Width(), frame.Height());
        const QString text = QStringLiteral("Deinterlace, size mismatch for file = ") + m_File_Name;
        Trace_Items(text);
        Write_Event_Log(text);
        if (onMismatchSize)
            onMismatchSize();
    }
    if (frame.SizeImage() != field.SizeImage() || !frame.isValid() || !field.isValid()) {
        message(QStringLiteral(" Draw_RFB_field deinterlaceFrame2 size mismatch!"));
        return;
    }
    if (readFailed) {
        // The corrupted-frame picture is shown as it is.
        std::memcpy(field.DIBSectionBitsPtr(), frame.DIBSectionBitsPtr(), size_t(frame.SizeImage()));
        return;
    }
    platform::image_lib::deinterlaceFrame2(frame.DIBSectionBitsPtr(), field.DIBSectionBitsPtr(),
                                           int16_t(field.Width()), int16_t(field.Height()),
                                           m_Field_To_Show == 1 ? int16_t(2) : int16_t(1));
}

bool cls_VideoFile_handler::rotateInto(const cDIBSection &source, const char *mismatchMessage)
{
    if (m_Rotate_Target.Width() != source.Height() || m_Rotate_Target.Height() != source.Width()) {
        if (!m_Rotate_Target.Create(source.Height(), source.Width())) {
            message(QString::fromLatin1(mismatchMessage));
            return false;
        }
    }
    platform::image_lib::Rotate90(source.DIBSectionBitsPtr(), m_Rotate_Target.DIBSectionBitsPtr(), source.Width(),
                                  source.Height(), 0);
    return true;
}

void cls_VideoFile_handler::paintBitmap(const cDIBSection &bitmap, PictureBox &box)
{
    QImage &canvas = box.image();
    if (canvas.isNull())
        return;
    QPainter painter(&canvas);
    const_cast<cDIBSection &>(bitmap).DIB_DrawDib2(painter, canvas.rect(), 0, 0, -1, -1);
}

void cls_VideoFile_handler::Draw_RGB_Field(int32_t field, PictureBox &box)
{
    try {
        Prepare_Field(field);
        Draw_Current_Field(box);
        box.update();
    } catch (const std::exception &e) {
        report(e, 0, kLocField);
    }
}

void cls_VideoFile_handler::Draw_Current_Field(PictureBox &box)
{
    if (m_Display_Rotated) {
        if (!rotateInto(m_Deint_Target[0], "Draw_Current_Field rotate size mismatch!"))
            return;
        paintBitmap(m_Rotate_Target, box);
    } else {
        paintBitmap(m_Deint_Target[0], box);
    }
}

void cls_VideoFile_handler::Draw_RGB_frame(int16_t frame, PictureBox &box)
{
    const int32_t start = m_Start_Frame == 0 ? 1 : m_Start_Frame;
    if (isLegacyDv())
        readFramePicture(frame);
    else
        Read_RGB_sample(frame, true);
    m_Displayed_Frame = frame;
    m_Field_To_Show = 99;
    Draw_Current_RGB_frame(box);
    m_Effective_Time = float((m_Current_Frame - start) * m_Mill_per_Frame);
}

void cls_VideoFile_handler::Draw_Current_RGB_frame(PictureBox &box)
{
    if (m_Display_Rotated) {
        if (!rotateInto(m_Deint_Source[0], "Draw_Current_RGB_frame rotate size mismatch!"))
            return;
        paintBitmap(m_Rotate_Target, box);
    } else {
        paintBitmap(m_Deint_Source[0], box);
    }
    box.update();
}

const cDIBSection &cls_VideoFile_handler::Displayed_Field_Bitmap() const
{
    return m_Display_Rotated ? m_Rotate_Target : m_Deint_Target[0];
}

uint32_t cls_VideoFile_handler::Get_Field_Pixel(int16_t x, int16_t y) const
{
    return Displayed_Field_Bitmap().pixel(x, y);
}

void cls_VideoFile_handler::Let_Field_Pixel(int16_t x, int16_t y, uint32_t colour)
{
    const_cast<cDIBSection &>(Displayed_Field_Bitmap()).setPixel(x, y, colour);
}

bool cls_VideoFile_handler::RGB_interlaced_header() { return header().RGB_interlaced(); }

void cls_VideoFile_handler::Set_RGB_interlaced(bool on) { header().RGB_interlaced(on); }

// ---------------------------------------------------------------- counts and times

int16_t cls_VideoFile_handler::KX3_Num_Frames() { return header().G_Frames_no(); }

int16_t cls_VideoFile_handler::Num_fields() const { return toInt16(m_Num_Fields); }

int16_t cls_VideoFile_handler::mill_per_Frame()
{
    const int16_t r = int16_t(m_Mill_per_Frame);
    const QString s = m_file_suffix;
    if (s == QLatin1String("avi") || s == QLatin1String("AVI"))
        return m_Deinterlaced ? r : toInt16(roundHalfEven(double(r) / 2.0)); // a frame holds two fields
    if (s == QLatin1String("sdv") || s == QLatin1String("kx1") || s == QLatin1String("kx2") ||
        s == QLatin1String("kx3")) {
        try {
            return cDouble(header().RGB_fps()) > 30 ? int16_t(20) : int16_t(40);
        } catch (const KxvError &) {
            // Older files carry no frame rate in a header: their own frame time stands.
            if (s == QLatin1String("kx3"))
                throw;
            return r;
        }
    }
    return r;
}

int16_t cls_VideoFile_handler::Seconds() { return toInt16(roundHalfEven(double(header().G_Frames_no()) / 25.0)); }

int32_t cls_VideoFile_handler::Effective_time() const { return roundHalfEven(double(m_Effective_Time)); }

QString cls_VideoFile_handler::Formatted_Time() const
{
    // "#0.00" in the system's number format: its decimal sign, no group separator.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(Effective_time()) / 1000.0, 'f', 2);
}

int32_t cls_VideoFile_handler::Timestamp_long() const
{
    return m_file_suffix == QLatin1String("kx3") ? m_Sample.captureMill : 0;
}

// ---------------------------------------------------------------- header values

QString cls_VideoFile_handler::Event_name() { return header().Event_name(); }

void cls_VideoFile_handler::setEvent_name(const QString &name)
{
    header().Event_name(name);
    Write_XML_Header();
}

bool cls_VideoFile_handler::is_Strivela() { return header().is_Strivela(); }
