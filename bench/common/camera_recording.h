#pragma once
// Recordings of camera-like frames for the benchmarks, with the JPEGs they hold, so a benchmark
// can decode the same bytes with the plain library call beside the program's step.
#include "bench/common/camera_frames.h"
#include "bench/common/plain_decode.h"
#include "tests/tools/kx3_synth.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <vector>

namespace bench {

struct CameraRecording {
    QString path;
    int frames = 0;
    std::vector<QByteArray> jpegs; // the distinct pictures; frame n holds jpegs[(n - 1) % count]
    const QByteArray &jpegOfFrame(int n) const { return jpegs[size_t(n - 1) % jpegs.size()]; }
};

// A recording of the kind (see kindName) with `frames` frames, `distinct` different camera
// pictures among them in turn; records just large enough for the largest.
inline CameraRecording makeCameraRecording(const QString &path, int kind, int frames, int distinct, bool interlaced)
{
    static const int sizes[3][2] = {{1920, 1080}, {440, 1080}, {1080, 440}};
    kx3synth::Options o;
    o.width = sizes[kind][0];
    o.height = sizes[kind][1];
    o.rotated = kind != 0;
    o.frames = frames;
    o.interlaced = interlaced;
    o.quality = 80;
    CameraRecording r;
    r.path = path;
    r.frames = frames;
    int largest = 0;
    for (int n = 1; n <= distinct; ++n) {
        r.jpegs.push_back(kx3synth::jpegOf(cameraPicture(o.width, o.height, n), o.quality));
        largest = std::max(largest, int(r.jpegs.back().size()));
    }
    o.bufferSize = largest + 4096;
    o.jpeg = [&r](int n) { return r.jpegOfFrame(n); };
    kx3synth::makeRecording(path, o);
    return r;
}

} // namespace bench
