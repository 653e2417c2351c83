#pragma once
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>
#include <functional>

class cls_VideoFile_handler;

// Makes recordings through the real video file object, for tests, benchmarks and the probe.
namespace kx3synth {

struct Options {
    int width = 320;
    int height = 240;
    int frames = 5;
    int bufferSize = 60000; // N; records are N + 58 bytes
    int quality = 80;
    bool interlaced = true;
    bool rotated = false;
    int fps = 25;
    int32_t startMill = 1000000;
    int32_t startLocal = 36000000;
    int32_t stepMs = 40;
    int segments = 1; // frames are split evenly over this many capture segments
    // When set, the capture-clock stamp and the frame event count of frame n (index n - 1); the
    // delta is the difference to the frame before (0 outside 0 to 10000 ms, as the camera stores it).
    std::vector<int32_t> millStamps;
    std::vector<int32_t> eventCounts;
    // The picture of frame n instead of framePicture (upright, width x height).
    std::function<QImage(int n)> picture;
    // The JPEG of frame n as it is stored, instead of one made from its picture.
    std::function<QByteArray(int n)> jpeg;
};

// The picture of frame n (1-based): upright, a red band over the top quarter,
// blue below, and a white bar whose x position tells the frame number.
QImage framePicture(const Options &options, int n);

// Creates the recording at path in the orders the capture station uses:
// create, header, then capture segments (open, append, close).
// Returns an empty text or what failed.
QString makeRecording(const QString &path, const Options &options);

// The JPEG of a picture (upright) at a quality.
QByteArray jpegOf(const QImage &picture, int quality);

} // namespace kx3synth
