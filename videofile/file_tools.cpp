// The recording's properties text and the file tools of the video file object.
#include "videofile/cls_videofile_handler.h"

#include "common/conversions.h"
#include "platform/cp1252.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/picture_box.h"
#include "common/trace.h"
#include "header/cls_xml_header.h"
#include "videofile/handler_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>

#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// A number in the system's number format, without group separators.
QString localeNumber(double value, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}
} // namespace

QString cls_VideoFile_handler::KX3_Properties()
{
    // Without an open file or a recording the text is simply empty, no error. Otherwise the
    // recording object composes it, so what the properties contain depends on its kind.
    if (m_File_Name.isEmpty() || !m_Recording)
        return {};
    return m_Recording->propertyText();
}

QString cls_VideoFile_handler::kx3PropertiesText()
{
    const QFileInfo info(m_File_Name);
    // Tested before any figure is worked out: a file that is gone has size 0 and would otherwise
    // yield a plausible-looking text of zeros.
    if (!info.exists())
        throw KxvError(kxv_err::FileNotFound, QStringLiteral("File not found"));
    const double length = double(info.size());
    // Widened before multiplying, so the product itself cannot wrap and the limit below sees the
    // true value. At three bytes a pixel, 30000 by 30000 gives 2,700,000,000, which is above
    // INT32_MAX and raises Overflow.
    const int64_t pictureBytes = int64_t(m_Width) * m_Height * 3;
    if (pictureBytes > INT32_MAX)
        throw KxvError(kxv_err::Overflow, QStringLiteral("Overflow"));
    Cls_XML_header &h = header();
    // A header that lost its count (missing or no number): the frames the open counted in the file.
    const int16_t frames = videofile::detail::readOr<int16_t>([&] { return h.G_Frames_no(); }, m_Num_RGB_Frames);

    // Megabytes to one decimal, a tie to the even digit; whole numbers without decimals.
    const double tenths = double(roundHalfEven(length / 1048576.0 * 10.0));
    // 5,242,880 bytes give 50 tenths and show as 5; 5,767,168 bytes give 55 tenths and show as
    // 5.5, with the system's own decimal sign.
    const QString megabytes = std::fmod(tenths, 10.0) == 0 ? localeNumber(tenths / 10.0, 0)
                                                            : localeNumber(tenths / 10.0, 1);
    // Averages of a recording without frames are 0 rather than a division by zero.
    int64_t averageKb = 0;
    int64_t ratio = 0;
    // A negative count from the header is treated like zero here, and both averages stay 0.
    if (frames > 0) {
        // Rounded down twice, first to whole bytes per frame, then to whole kilobytes: 1,000,000
        // bytes over 3 frames are 333,333 bytes, shown as 325 kB.
        averageKb = int64_t(std::floor(std::floor(length / frames) / 1024.0));
        // The ratio is the average frame's share of the uncompressed picture: 92,160 bytes a frame
        // at 640 by 480 (921,600 bytes) show as 10%. Narrowing to float before rounding down lifts
        // a quotient a hair under a whole number, such as 9.9999999999, onto it; in double it
        // would drop to 9.
        if (pictureBytes > 0)
            ratio = int64_t(std::floor(float(length / frames / double(pictureBytes) * 100.0)));
    }

    // One entry per line of the text, in display order. QString::number ignores the system's
    // number format, so only the megabytes above follow it.
    QStringList lines;
    lines << QStringLiteral("File size: ") + megabytes + QStringLiteral(" MB");
    lines << QStringLiteral("Average frame size : ") + QString::number(averageKb) + QStringLiteral(" kB");
    lines << QStringLiteral("Read RGB sample size  : ") + QString::number(m_Sample_Size);
    lines << QStringLiteral("Average compression ratio : ") + QString::number(ratio) + QStringLiteral("%");
    lines << QStringLiteral("Frames : ") + QString::number(frames);
    lines << QStringLiteral("Segments : ") + QString::number(h.Segments_no());
    lines << QStringLiteral("Rotated : ") + boolText(h.RGB_Rotated());
    lines << QStringLiteral("Marathon : ") + h.Marathon_mode();
    // A rotated recording is listed as it is seen, with the stored sides swapped: 640 wide and 480
    // high reads 480*640 Rotated.
    if (h.RGB_Rotated())
        lines << QStringLiteral("Dimensions : ") + QString::number(m_Height) + u'*' + QString::number(m_Width) +
                     QStringLiteral(" Rotated");
    else
        lines << QStringLiteral("Dimensions : ") + QString::number(m_Width) + u'*' + QString::number(m_Height);
    lines << QStringLiteral("Fourcc : ") + m_RGB_Fourcc;
    lines << QStringLiteral("Codec : ") + m_Codec_Name;
    lines << QStringLiteral("Base Quality : ") + QString::number(m_JPEG_Quality);
    lines << QStringLiteral("Reduced Quality instances : ") + QString::number(h.JPG_Reduced_Qual_num());
    lines << QStringLiteral("JPG Threshold : ") + h.RGB_Max_Seen_size() + u'/' + h.RGB_Comp_Threshold();
    lines << QStringLiteral("Max JPG : ") + QString::number(h.RGB_Compressed_max_Size());
    lines << QStringLiteral("Min JPG : ") + QString::number(h.RGB_Compressed_min_Size());
    lines << QStringLiteral("Measured fps : ") + h.RGB_fps();
    lines << QStringLiteral("Interlaced : ") + boolText(h.RGB_interlaced());
    lines << QStringLiteral("Capture Computer : ") + h.Comp_Name();
    lines << QStringLiteral("Capture property : ") + h.Capture_property();
    lines << QStringLiteral("Capture .exe name : ") + h.Exe_Name();
    lines << QStringLiteral("Phidget serial : ") + h.Phidget_serial();
    lines << QStringLiteral("Comment : ") + h.comment(1);
    return lines.join(QStringLiteral("\r\n"));
}

// Gives 0 when the file could be opened and locked, -1 when either failed, and -999 when the name
// is no existing regular file. Missing read permission also counts as -1. The answer holds only
// for the moment of the call, since the lock is given up again before returning.
int16_t cls_VideoFile_handler::IsFileInUse(const QString &name)
{
    Trace_Items("*IsFileInUse begin, file =  ", name);
    int16_t result = -999;
    if (QFileInfo(name).isFile()) {
        Trace_Items("*IsFileInUse 1  ");
        // No share modes here: a file is in use when it cannot be opened or
        // another holder has a lock on it.
        const QByteArray native = QFile::encodeName(name);
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            result = -1;
        } else {
            // LOCK_NB makes the call return at once instead of waiting for the other holder. These
            // locks are advisory: a program that has the file open without taking one goes
            // unnoticed.
            result = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? int16_t(0) : int16_t(-1);
            ::close(fd); // closing drops our lock
        }
    } else {
        Trace_Items("*IsFileInUse 2  ");
    }
    Trace_Items("*IsFileInUse end  ");
    return result;
}

// Compares the sample size stated in the file's header with the real distance between its first
// two RGBS markers. A difference is only reported by message; an unreadable or too short file, or
// one with fewer than two markers in range, throws.
void cls_VideoFile_handler::Analyze_Sample_Length(const QString &name)
{
    Trace_Items("*Analyze_Sample_Length filename = ", name);
    // Read on a file of its own, so the recording this object holds is untouched.
    RawFile file;
    if (!file.open(name, RawFile::Mode::ReadOnly))
        throw KxvError(videofile::detail::accessErrorNumber(file.lastError()), file.lastErrorText());
    Trace_Items("*Analyze_Sample_Length 2");
    QByteArray block(kx3::kHeaderBlockSize, '\0');
    // The header block has to be there in full; a shorter file ends here with error 62.
    if (!file.readAt(0, block.data(), block.size()))
        throw KxvError(62, QStringLiteral("Input past end of file"));
    Cls_XML_header fileHeader;
    fileHeader.XML_string(kx3::xmlTextOfHeaderBlock(block));
    const int32_t headerSize = fileHeader.RGB_Sample_Size();
    Trace_Items("*Analyze_Sample_Length 3");
    // Capped by the file's own size, so a short recording is read whole rather than failing for
    // want of 400000 bytes. The cap also keeps the count within an int.
    const int64_t count = std::min<int64_t>(400000, file.size());
    QByteArray bytes(int(count), '\0');
    if (!file.readAt(0, bytes.data(), count))
        throw KxvError(62, QStringLiteral("Input past end of file"));
    Trace_Items("*Analyze_Sample_Length 4, my_j = ", 1);
    const qsizetype first = bytes.indexOf("RGBS");
    // Searching on from one byte past the first marker keeps it from being found again. With no
    // first marker the second stays -1 too, so one test below covers both cases.
    const qsizetype second = first < 0 ? -1 : bytes.indexOf("RGBS", first + 1);
    Trace_Items("*Analyze_Sample_Length 5");
    if (second < 0)
        throw KxvError(kxv_err::SubscriptOutOfRange,
                       QStringLiteral("Fewer than two sample records in the first 400000 bytes"));
    const int64_t distance = second - first;
    Trace_Items(" *temp_XML_header_samplesize= ", headerSize);
    Trace_Items(" *RGBS_distance = ", qint64(distance));
    if (distance != headerSize)
        message(QStringLiteral("sample size missmatch!"));
    Trace_Items("*Analyze_Sample_Length, end ");
}

void cls_VideoFile_handler::Dump_XML_Header(const QString &fileName) { header().Dump_XML_to_File(fileName); }

// Each call replaces the previous dump, as the file name is fixed and the file is truncated on
// opening.
void cls_VideoFile_handler::Dump_XML_String(const QString &text)
{
    // The data folder: the program folder is not writable here.
    QFile file(QDir(globals::g_Data_Folder).filePath(QStringLiteral("dumpxml.xml")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw KxvError(75, QStringLiteral("Path/File access error: ") + file.fileName());
    // Written as Windows-1252 bytes, not UTF-8, so a reader has to open the dump in that encoding.
    file.write(platform::toCp1252(text));
}

void cls_VideoFile_handler::A_Blend(PictureBox &box) { m_Painter.blendField(box); }
