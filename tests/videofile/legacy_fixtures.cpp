/*
 * Makes the test files for the older formats and reads some of them back. Pictures come from the
 * ffmpeg program, run as a separate process that exchanges data through files in the caller's
 * folder. DV streams are cut into frames by splitFrames, and makeKxv1 and makeSdv put a header in
 * front of these. Failures are not raised: the functions that run ffmpeg return something empty,
 * or -1 for the frame count, so callers must check the result before using it.
 */
#include "tests/videofile/legacy_fixtures.h"

#include "header/cls_xml_header.h"
#include "legacy/legacy_formats.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <cstring>

namespace legacy_fixtures {

// A rate of 25 gives PAL with 576 lines; any other value gives 480 lines at 30000/1001, whatever
// number was passed. The output name is built from rate, frame count and container, so a repeated
// call overwrites its earlier file.
QByteArray makeDv(const QString &folder, int fps, int frames, const QString &container)
{
    const bool pal = fps == 25;
    const QString out = QDir(folder).filePath(QStringLiteral("ffmpeg_%1_%2.%3").arg(fps).arg(frames).arg(container));
    QStringList args = {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                        QStringLiteral("-f"),        QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("testsrc=size=720x%1:rate=%2").arg(pal ? 576 : 480).arg(pal ? QStringLiteral("25") : QStringLiteral("30000/1001")),
                        QStringLiteral("-frames:v"), QString::number(frames), QStringLiteral("-c:v"),
                        QStringLiteral("dvvideo"), QStringLiteral("-pix_fmt"),
                        pal ? QStringLiteral("yuv420p") : QStringLiteral("yuv411p")};
    // For other containers ffmpeg picks the format from the file extension.
    if (container == QLatin1String("dv"))
        args << QStringLiteral("-f") << QStringLiteral("dv");
    args << out;
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args);
    // The wait also fails when ffmpeg could not be started or is not done within 60 seconds, so a
    // machine without ffmpeg gives an empty result instead of a hang.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes a single frame of one colour, which must be a name or value ffmpeg understands, and one
// that can stand in a file name.
QByteArray makeColourDvFrame(const QString &folder, int fps, const QString &colour)
{
    const bool pal = fps == 25;
    const QString out = QDir(folder).filePath(QStringLiteral("ffmpeg_%1_%2.dv").arg(colour).arg(fps));
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("color=c=%1:size=720x%2:rate=%3")
                 .arg(colour)
                 .arg(pal ? 576 : 480)
                 .arg(pal ? QStringLiteral("25") : QStringLiteral("30000/1001")),
             QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-c:v"), QStringLiteral("dvvideo"),
             QStringLiteral("-pix_fmt"), pal ? QStringLiteral("yuv420p") : QStringLiteral("yuv411p"),
             QStringLiteral("-f"), QStringLiteral("dv"), out});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Copies the DV stream without encoding it again, so frames read from the AVI file can be compared
// byte for byte with the input; sound is left out. The two file names are fixed, so calls sharing
// a folder must not overlap.
QByteArray wrapInAvi(const QString &folder, const QByteArray &dv)
{
    const QString in = QDir(folder).filePath(QStringLiteral("wrap_in.dv"));
    const QString out = QDir(folder).filePath(QStringLiteral("wrap_out.avi"));
    if (!writeFile(in, dv))
        return {};
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                                       QStringLiteral("-f"), QStringLiteral("dv"), QStringLiteral("-i"), in,
                                       QStringLiteral("-c:v"), QStringLiteral("copy"), QStringLiteral("-an"), out});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Leaves out an incomplete frame at the end: 432000 bytes at 144000 give 3 frames, 431999 give 2.
// The frame size must be above 0, or the loop would not advance.
std::vector<QByteArray> splitFrames(const QByteArray &dv, int frameBytes)
{
    std::vector<QByteArray> frames;
    for (qsizetype at = 0; at + frameBytes <= dv.size(); at += frameBytes)
        frames.push_back(dv.mid(at, frameBytes));
    return frames;
}

// Builds header, XML text, end mark and frames in one array. A headerFrames of 0 or more puts that
// number into the XML instead of the real one, for files whose header disagrees with their
// contents; a negative one leaves it alone.
QByteArray makeKxv1(const std::vector<QByteArray> &frames, int streams, int framesPerStream, int headerFrames,
                    const QByteArray &streamHeaders)
{
    Cls_XML_header h;
    h.Create_Header();
    h.Streams_no(int16_t(streams));
    h.Frames_no(int16_t(framesPerStream));
    QByteArray text = h.XML_string().toLatin1();
    if (headerFrames >= 0)
        text.replace(">" + QByteArray::number(framesPerStream) + "</num_frames>",
                     ">" + QByteArray::number(headerFrames) + "</num_frames>");
    // Put just before the closing tag so that the stream headers lie inside file_data. This must
    // happen before the length is stored in the header below.
    if (!streamHeaders.isEmpty())
        text.replace("</file_data>", streamHeaders + "</file_data>");
    // Zero-filled up to the data offset, so the space between text and end mark is zero. The text
    // starts at 20 and must end before kHdrendPos, because the copy below does not check its
    // length.
    QByteArray file(legacy::kxv1::kDataOffset, '\0');
    legacy::kxv1::Header kh;
    kh.dataOffset = legacy::kxv1::kDataOffset;
    kh.xmlLength = int32_t(text.size());
    const QByteArray hb = legacy::kxv1::toBytes(kh);
    std::memcpy(file.data(), hb.constData(), 20);
    std::memcpy(file.data() + 20, text.constData(), size_t(text.size()));
    std::memcpy(file.data() + legacy::kxv1::kHdrendPos, "hdrend", 6);
    // Repeats the given frames as often as needed: 2 streams of 3 frames from 3 pictures use 0, 1,
    // 2, 0, 1, 2. The list must not be empty, since its size is the divisor.
    for (int i = 0; i < streams * framesPerStream; ++i)
        file += frames[size_t(i) % frames.size()];
    return file;
}

QByteArray makeSdv(const std::vector<QByteArray> &frames, int streams, int framesPerStream, int16_t selectionStart,
                   bool model)
{
    QByteArray file = legacy::sdv::newRecord(streams, framesPerStream);
    // The flag is a 16-bit number with -1 for true, so both of its bytes are 0xFF when set.
    qToLittleEndian<qint16>(model ? -1 : 0, file.data() + legacy::sdv::kModelFlagAt);
    qToLittleEndian<qint16>(selectionStart, file.data() + legacy::sdv::kSelectionStartAt);
    for (int i = 0; i < streams * framesPerStream; ++i)
        file += frames[size_t(i) % frames.size()];
    return file;
}

// The result is meant for the streamHeaders argument of makeKxv1. The rectangle is passed as left,
// top, right, bottom but written as top, bottom, left, right; the element names keep the values
// apart.
QByteArray streamHeader(int stream, bool active, int cameraPos, int left, int top, int right, int bottom)
{
    const auto element = [](const char *name, const QByteArray &value) {
        return "<" + QByteArray(name) + ">" + value + "</" + QByteArray(name) + ">";
    };
    return "<stream_header id=\"" + QByteArray::number(stream) + "\">" +
           element("b_stream_active", active ? "t" : "f") + element("b_stream_rotated", "f") +
           element("camera_pos", QByteArray::number(cameraPos)) + element("selrect_top", QByteArray::number(top)) +
           element("selrect_bottom", QByteArray::number(bottom)) + element("selrect_left", QByteArray::number(left)) +
           element("selrect_right", QByteArray::number(right)) + "</stream_header>";
}

QImage decodeDvWithFfmpeg(const QString &folder, const QByteArray &frame)
{
    const QString in = QDir(folder).filePath(QStringLiteral("ffmpeg_decode_in.dv"));
    const QString out = QDir(folder).filePath(QStringLiteral("ffmpeg_decode_out.rgb"));
    if (!writeFile(in, frame))
        return {};
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                                       QStringLiteral("-f"), QStringLiteral("dv"), QStringLiteral("-i"), in,
                                       QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
                                       QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"),
                                       out});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pixels = f.readAll();
    // The width is fixed at 720 and the height follows from the amount of data: 1244160 bytes /
    // 2160 = 576 lines. The check below rejects output that does not end on a whole line.
    const int width = 720, height = int(pixels.size() / (width * 3));
    if (height <= 0 || pixels.size() != width * height * 3)
        return {};
    // QImage only borrows the memory it is given, and pixels is gone on return; copy() gives the
    // image its own.
    return QImage(reinterpret_cast<const uchar *>(pixels.constData()), width, height, width * 3, QImage::Format_RGB888)
        .copy();
}

// Replaces an existing file completely. A short write counts as failure, so true means that the
// full number of bytes was accepted.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

int framesFfmpegDecodes(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                       QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-f"),
                                       QStringLiteral("framecrc"), QStringLiteral("-")});
    // ffmpeg can finish with exit code 0 although it complained about damaged frames, so any text
    // on the error channel also gives -1. A 0 therefore means a clean run without frames.
    if (!p.waitForFinished(60000) || p.exitCode() != 0 || !p.readAllStandardError().trimmed().isEmpty())
        return -1;
    int frames = 0;
    // The framecrc output has one line per frame, besides heading lines that start with #.
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            ++frames;
    return frames;
}

} // namespace legacy_fixtures
