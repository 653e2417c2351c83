/*
 * Builds recordings by driving the video file object through create, header and one or more
 * capture segments. Each frame's JPEG comes from the caller's jpeg function, or else is encoded
 * from the caller's picture or the drawn default. Frame numbers and stamps run on across segments,
 * while the file is opened and closed anew for each one.
 */
#include "tests/tools/kx3_synth.h"

#include "header/cls_xml_header.h"
#include "videofile/cdibsection.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/jpeg_codec.h"

#include <QPainter>

#include <vector>

namespace kx3synth {

QImage framePicture(const Options &o, int n)
{
    QImage img(o.width, o.height, QImage::Format_RGB888);
    img.fill(QColor(0, 0, 255));
    QPainter p(&img);
    p.fillRect(0, 0, o.width, o.height / 4, QColor(255, 0, 0));
    // The bar moves 7 pixels per frame and wraps before it would leave the picture: at width 320,
    // frame 1 is at 7 and frame 45 at 315 % 312 = 3. Widths up to 8 use modulus 1, so the bar
    // stays at 0.
    const int barX = (n * 7) % (o.width > 8 ? o.width - 8 : 1);
    p.fillRect(barX, o.height / 2, 8, o.height / 4, Qt::white);
    return img;
}

QByteArray jpegOf(const QImage &picture, int quality)
{
    cDIBSection dib;
    dib.CreateFromPicture(picture);
    std::vector<uint8_t> buffer(size_t(dib.SizeImage()) + 100000);
    // Passes the buffer's capacity in; after encoding it is used as the JPEG's length.
    int32_t size = int32_t(buffer.size());
    mIntelJPEGLibrary::Encode_DIB_to_JPG(dib, buffer.data(), size, int16_t(quality));
    return QByteArray(reinterpret_cast<const char *>(buffer.data()), size);
}

QString makeRecording(const QString &path, const Options &o)
{
    cls_VideoFile_handler file;
    file.setFile_name(path);
    file.Create_File();
    if (!file.File_open())
        return QStringLiteral("create failed");
    file.setCropped_X(o.width);
    file.setCropped_Y(o.height);
    file.setRGB_interlaced(o.interlaced);
    file.setRGB_Rotated(o.rotated);
    file.Create_KX3_header();
    file.Set_JPG_Maxsize(o.bufferSize);

    const int segments = o.segments < 1 ? 1 : o.segments;
    int n = 1;
    for (int s = 0; s < segments; ++s) {
        // The first segments take the remainder: 5 frames over 2 segments give 3 and 2.
        const int count = o.frames / segments + (s < o.frames % segments ? 1 : 0);
        file.setFile_name(path);
        file.Open_RGB_File();
        if (!file.File_open())
            return QStringLiteral("open failed");
        file.Position_at_End();
        int32_t smallest = 999999, largest = 0;
        for (int i = 0; i < count; ++i, ++n) {
            const QByteArray jpeg = o.jpeg ? o.jpeg(n) : jpegOf(o.picture ? o.picture(n) : framePicture(o, n), o.quality);
            smallest = std::min<int32_t>(smallest, int32_t(jpeg.size()));
            largest = std::max<int32_t>(largest, int32_t(jpeg.size()));
            const size_t k = size_t(n - 1);
            // Frames beyond the end of a given list fall back to the regular value: with the
            // defaults, frame 3 gets 1000000 + 2 * 40 = 1000080.
            const int32_t mill = k < o.millStamps.size() ? o.millStamps[k] : o.startMill + (n - 1) * o.stepMs;
            const int32_t events = k < o.eventCounts.size() ? o.eventCounts[k] : n;
            int32_t delta = o.stepMs;
            if (k > 0 && k < o.millStamps.size()) {
                // Subtracting as unsigned keeps a clock wrap well defined: from 2147483647 to
                // -2147483648 is a delta of 1.
                delta = int32_t(uint32_t(mill) - uint32_t(o.millStamps[k - 1]));
                if (delta < 0 || delta > 10000)
                    delta = 0;
            }
            // The local stamp keeps its regular step even when millStamps sets the capture clock.
            file.Append_Compressed_RGB_Frame(o.startLocal + (n - 1) * o.stepMs, mill, delta, int16_t(o.quality),
                                             int32_t(jpeg.size()),
                                             reinterpret_cast<const uint8_t *>(jpeg.constData()), events);
        }
        // The size range, segment count and rate are set once per segment, after its frames are
        // known and while the file is still open.
        file.JPG_Sizes(smallest, largest);
        file.Add_Segment_num();
        file.setMeasured_fps(int16_t(o.fps));
        file.Close_File();
    }
    return {};
}

} // namespace kx3synth
