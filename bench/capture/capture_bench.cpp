// The camera object's cost per frame: crop + turn + compress against TurboJPEG alone, and
// the synthetic camera run through the camera object in real time.
#include "common/globals.h"
#include "bench/common/bench_app.h"
#include "capture/cls_capture_hdmi.h"
#include "platform/capture_synthetic.h"
#include "videofile/jpeg_codec.h"

#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Times the camera's frame call (stamps, crop, compress, turn, announcement).
class TimingSink : public platform::CaptureFrameSink {
public:
    explicit TimingSink(cls_Capture_HDMI& camera) : m_camera(camera) {}
    void onRgbFrame(const platform::CaptureFrame& frame) override
    {
        const auto t0 = Clock::now();
        m_camera.onRgbFrame(frame);
        const double ms = msSince(t0);
        total += ms;
        worst = std::max(worst, ms);
        ++calls;
    }
    double total = 0, worst = 0;
    int64_t calls = 0;

private:
    cls_Capture_HDMI& m_camera;
};

std::unique_ptr<cls_Capture_HDMI> makeCamera(int cropW, int cropH, bool turned)
{
    auto camera = std::make_unique<cls_Capture_HDMI>();
    camera->library().selectSource(1); // the synthetic camera (STRIVELA_CAPTURE=synthetic)
    camera->library().setFormat(int(platform::SyntheticCamera::Rate::Progressive50));
    camera->Get_VideoHeader();
    globals::g_Rotated_Camera = turned;
    globals::g_Initial_Quality = 80;
    camera->setCapture_Rotate_RGB(turned);
    camera->set_HDMI_Crop(int16_t(cropW), int16_t(cropH));
    camera->setDo_CROP(true);
    return camera;
}

// Each iteration runs the whole frame call and, on the same crop, the compression alone;
// "ratio" is frame call time / compression time over the run.
void BM_FrameCallAgainstCompression(benchmark::State& state)
{
    const int cropW = int(state.range(0));
    const int cropH = int(state.range(1));
    const bool turned = state.range(2) != 0;
    auto camera = makeCamera(cropW, cropH, turned);
    std::vector<uint8_t> frame(size_t(1920) * 1080 * 3);
    platform::SyntheticCamera::renderFrame(1200, platform::SyntheticCamera::Rate::Progressive50, 50, frame.data(),
                                           1920 * 3);
    const platform::CaptureFrame f{frame.data(), int64_t(frame.size()), 1920, 1080, 1920 * 3, 1};
    std::vector<uint8_t> out(size_t(cropW) * cropH * 3);
    // paint: also take the turned picture each frame, as a live preview frame does.
    const bool paint = state.range(3) != 0;
    double callMs = 0, compressMs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        camera->onRgbFrame(f);
        if (paint)
            benchmark::DoNotOptimize(camera->Rotated_Bitmap().DIBSectionBitsPtr());
        callMs += msSince(t0);
        t0 = Clock::now();
        int32_t size = int32_t(out.size());
        mIntelJPEGLibrary::Encode_DIB_to_JPG(camera->Crop_Bitmap(), out.data(), size, 80);
        compressMs += msSince(t0);
        benchmark::DoNotOptimize(size);
    }
    const double n = double(state.iterations());
    state.counters["frame_call_ms"] = callMs / n;
    state.counters["compress_only_ms"] = compressMs / n;
    state.counters["ratio"] = callMs / compressMs;
    state.counters["jpeg_bytes"] = camera->Last_JPG_Compressed_Size();
    state.counters["unannounced"] = camera->Unannounced_Frames();
}
BENCHMARK(BM_FrameCallAgainstCompression)
    ->ArgNames({"w", "h", "turned", "preview"})
    ->Args({440, 1080, 0, 0})
    ->Args({440, 1080, 1, 0})
    ->Args({440, 1080, 1, 1})
    ->Args({1920, 1080, 0, 0})
    ->Args({1920, 1080, 1, 0})
    ->Args({1920, 1080, 1, 1})
    ->Unit(benchmark::kMillisecond);

// The synthetic camera at 50 frames/s through the camera object for 60 s (STRIVELA_BENCH_SECONDS).
void BM_SyntheticCameraRealTime(benchmark::State& state)
{
    const int seconds = qEnvironmentVariableIsSet("STRIVELA_BENCH_SECONDS")
                            ? qEnvironmentVariableIntValue("STRIVELA_BENCH_SECONDS")
                            : 60;
    for (auto _ : state) {
        auto camera = makeCamera(440, 1080, false);
        TimingSink timing(*camera);
        int64_t announced = 0;
        QObject::connect(camera.get(), &cls_Capture_HDMI::HDMIreceived, [&] { ++announced; });
        auto* source = static_cast<platform::SyntheticCamera*>(camera->library().source());
        source->setManualStepping(false);
        camera->Capture_Run();
        camera->library().advise(&timing); // time every frame call
        QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        camera->Stop_Capture();
        state.counters["frames_produced"] = double(source->framesProduced());
        state.counters["frame_events"] = camera->HDMI_events();
        state.counters["frames_handled"] = double(announced);
        state.counters["dropped"] = double(camera->Dropped_Frames());
        state.counters["unannounced"] = camera->Unannounced_Frames();
        state.counters["handler_ms_mean"] = timing.calls ? timing.total / double(timing.calls) : 0;
        state.counters["handler_ms_worst"] = timing.worst;
        state.counters["measured_fps"] = camera->Measured_fps();
        if (camera->HDMI_events() != announced || camera->Dropped_Frames() != 0)
            state.SkipWithError("frames were lost");
    }
}
BENCHMARK(BM_SyntheticCameraRealTime)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
