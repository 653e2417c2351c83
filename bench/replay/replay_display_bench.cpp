// The replay window's whole display step (read, decode, de-interlace, turn, scale, overlay) for
// 1080-row recordings of camera-like frames: against the 20 ms of one field, and as a ratio to
// tjDecompress2 of the same JPEG, timed interleaved in the same run.
#include "bench/common/camera_frames.h"
#include "bench/common/plain_decode.h"
#include "common/globals.h"
#include "replay/frm_kanot_2.h"
#include "videofile/program_video_file.h"
#include "common/replay_globals.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <turbojpeg.h>
#include <vector>

namespace {
constexpr int kFrames = 40;
constexpr double kFieldTimeMs = 20.0;

QTemporaryDir &dataDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The JPEG of each frame of each kind of recording, as the recording holds them.
std::vector<QByteArray> g_jpegs[3];

// 0: 1920x1080 upright, 1: 440x1080 recorded turned (shown 1080 wide, 440 high),
// 2: 1080x440 recorded turned (shown 440 wide, 1080 high).
QString recording(int kind)
{
    static QString paths[3];
    if (paths[kind].isEmpty()) {
        kx3synth::Options o;
        o.frames = kFrames;
        o.interlaced = true;
        o.quality = 80;
        o.bufferSize = kind == 0 ? 1200000 : 400000; // a camera-like 1920x1080 JPEG needs more than 400 kB
        if (kind == 0) {
            o.width = 1920;
            o.height = 1080;
        } else if (kind == 1) {
            o.width = 440;
            o.height = 1080;
            o.rotated = true;
        } else {
            o.width = 1080;
            o.height = 440;
            o.rotated = true;
        }
        o.picture = [&o](int n) { return bench::cameraPicture(o.width, o.height, n); };
        for (int n = 1; n <= kFrames; ++n)
            g_jpegs[kind].push_back(kx3synth::jpegOf(o.picture(n), o.quality));
        paths[kind] = dataDir().filePath(QStringLiteral("bench_%1.kx3").arg(kind));
        kx3synth::makeRecording(paths[kind], o);
    }
    return paths[kind];
}

double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void reportRatio(benchmark::State &state, double totalMs, double plainMs)
{
    const double perStep = totalMs / double(state.iterations());
    state.counters["ms_per_step"] = perStep;
    state.counters["ratio_to_field_time"] = perStep / kFieldTimeMs;
    state.counters["ratio_to_decode"] = plainMs > 0 ? totalMs / plainMs : 0;
    state.SetLabel(bench::kindName(int(state.range(0))));
}

// Read and decode one frame, nothing else.
void BM_RawDecode(benchmark::State &state)
{
    const int kind = int(state.range(0));
    cls_VideoFile_handler player;
    player.setFile_name(recording(kind));
    player.Open_RGB_File();
    bench::PlainDecode plain;
    int frame = 1;
    double totalMs = 0, plainMs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        plain(g_jpegs[kind][size_t(frame - 1)]);
        plainMs += msSince(t0);
        t0 = std::chrono::steady_clock::now();
        player.Read_RGB_sample(int16_t(frame), true);
        totalMs += msSince(t0);
        frame = frame % kFrames + 1;
    }
    player.Close_File();
    reportRatio(state, totalMs, plainMs);
}

// The window's display step, field after field as playback and the arrow keys go (a new frame
// is decoded every second field); step 2 decodes on every step. The plain decode runs for
// the frames the step decodes.
void BM_DisplayStep(benchmark::State &state)
{
    const int kind = int(state.range(0));
    Frm_kanot_2 &window = form<Frm_kanot_2>();
    window.show();
    window.Handle_Open_File(recording(kind));
    const int32_t step = int32_t(state.range(1));
    const int32_t maximum = window.sliderMaximum();
    bench::PlainDecode plain;
    int32_t position = 1;
    double totalMs = 0, plainMs = 0;
    for (auto _ : state) {
        if (step == 2 || position % 2 == 1) {
            const int32_t frame = (position + 1) / 2;
            const auto t0 = std::chrono::steady_clock::now();
            plain(g_jpegs[kind][size_t(std::min(frame, kFrames) - 1)]);
            plainMs += msSince(t0);
        }
        const auto t0 = std::chrono::steady_clock::now();
        window.setSliderValue(position);
        totalMs += msSince(t0);
        position += step;
        if (position > maximum)
            position = 1;
    }
    reportRatio(state, totalMs, plainMs);
    state.counters["display_scale"] = window.displayScale();
    window.Close_File();
}
} // namespace

BENCHMARK(BM_RawDecode)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayStep)->Args({0, 1})->Args({0, 2})->Args({1, 1})->Args({2, 1})->Args({2, 2})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    globals::setDataFolder(dataDir().path());
    replay::g_Max_Picture_Height = 1000;
    Frm_kanot_2::setCommandLine({});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
