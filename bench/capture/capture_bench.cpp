// The camera object's cost per frame: crop + compress (and with the live picture painted, turned
// for a turned camera) against TurboJPEG alone on the same bytes, the turn against a memory
// copy, and the synthetic camera run through the camera object in real time.
#include "common/globals.h"
#include "bench/common/bench_app.h"
#include "capture/cls_capture_hdmi.h"
#include "common/picture_box.h"
#include "platform/capture_synthetic.h"
#include "platform/image_lib.h"
#include "videofile/cdibsection.h"

#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <turbojpeg.h>

#include <chrono>
#include <ctime>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The thread's own processor time in ms: on a loaded machine the time taken from this thread by
// others would otherwise land on whichever side of a comparison it happens to hit.
double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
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

// The plain library call the frame call is measured against: the crop's bytes compressed by
// TurboJPEG as the program compresses them (BGR, bottom row first, 4:2:0, quality 80).
class PlainCompression {
public:
    PlainCompression() : m_handle(tjInitCompress()) {}
    ~PlainCompression()
    {
        tjDestroy(m_handle);
        tjFree(m_out);
    }
    unsigned long compress(const cDIBSection& picture)
    {
        const unsigned long worst = tjBufSize(picture.Width(), picture.Height(), TJSAMP_420);
        if (!m_out) {
            m_out = tjAlloc(int(worst));
            m_capacity = worst;
        }
        unsigned long size = m_capacity;
        tjCompress2(m_handle, picture.DIBSectionBitsPtr(), picture.Width(), picture.BytesPerScanLine(),
                    picture.Height(), TJPF_BGR, &m_out, &size, TJSAMP_420, 80, TJFLAG_NOREALLOC | TJFLAG_BOTTOMUP);
        return size;
    }

private:
    tjhandle m_handle;
    unsigned char* m_out = nullptr;
    unsigned long m_capacity = 0;
};

// The synthetic camera's scene (water with its noise), as the camera delivers it.
std::vector<uint8_t> sceneFrame()
{
    std::vector<uint8_t> frame(size_t(1920) * 1080 * 3);
    platform::SyntheticCamera::renderFrame(1200, platform::SyntheticCamera::Rate::Progressive50, 50, frame.data(),
                                           1920 * 3);
    return frame;
}

// Each iteration runs the whole frame call (stamps, crop, compress, the announcement) and then
// the plain TurboJPEG call on the same crop; "ratio" is frame call time / plain call time over
// the run (thread time). A turned camera's frame call does not turn: its picture is turned as
// it is painted. With "live" the live picture is also painted after every frame call, into a
// box of the shown picture's own size (every pixel, turned for a turned camera), and "ratio"
// is (frame call + painting) / plain call. "live:2" paints after every second frame call only,
// as the capture station paints its live preview; its paint_ms is per frame call.
void BM_FrameCallAgainstCompression(benchmark::State& state)
{
    const int cropW = int(state.range(0));
    const int cropH = int(state.range(1));
    const bool turned = state.range(2) != 0;
    const int64_t live = state.range(3); // 0: no preview; 1: painted every frame; 2: every second frame
    auto camera = makeCamera(cropW, cropH, turned);
    const std::vector<uint8_t> frame = sceneFrame();
    const platform::CaptureFrame f{frame.data(), int64_t(frame.size()), 1920, 1080, 1920 * 3, 1};
    PictureBox box;
    box.resize(turned ? cropH : cropW, turned ? cropW : cropH);
    box.image() = QImage(box.size(), QImage::Format_RGB32); // as the shown box's picture,
    box.clear();                                             // cleared when it was shown
    PlainCompression plain;
    double callMs = 0, paintMs = 0, compressMs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        double t0 = threadMs();
        camera->onRgbFrame(f);
        callMs += threadMs() - t0;
        if (live != 0 && ++frames % live == 0) {
            t0 = threadMs();
            camera->Draw_Cropped_DIB(box);
            paintMs += threadMs() - t0;
        }
        t0 = threadMs();
        benchmark::DoNotOptimize(plain.compress(camera->Crop_Bitmap()));
        compressMs += threadMs() - t0;
    }
    const double n = double(state.iterations());
    state.counters["frame_call_ms"] = callMs / n;
    state.counters["paint_ms"] = paintMs / n;
    state.counters["tjCompress2_ms"] = compressMs / n;
    state.counters["ratio"] = (callMs + paintMs) / compressMs;
    state.counters["jpeg_bytes"] = camera->Last_JPG_Compressed_Size();
    state.counters["unannounced"] = camera->Unannounced_Frames();
}
BENCHMARK(BM_FrameCallAgainstCompression)
    ->ArgNames({"w", "h", "turned", "live"})
    ->ArgsProduct({{440}, {1080}, {0, 1}, {0, 1, 2}})
    ->ArgsProduct({{1080}, {440}, {1}, {0, 1, 2}})
    ->ArgsProduct({{1920}, {1080}, {0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// The quarter turn of a crop of the scene against a memory copy of the same bytes;
// "ratio" is turn time / copy time over the run (thread time).
void BM_Rotate90AgainstCopy(benchmark::State& state)
{
    const int w = int(state.range(0));
    const int h = int(state.range(1));
    const std::vector<uint8_t> frame = sceneFrame();
    cDIBSection crop, turned, copy;
    crop.Create(w, h);
    turned.Create(h, w);
    copy.Create(w, h);
    for (int r = 0; r < h; ++r)
        std::memcpy(crop.row(r), frame.data() + size_t(r) * 1920 * 3, size_t(w) * 3);
    double turnMs = 0, copyMs = 0;
    for (auto _ : state) {
        double t0 = threadMs();
        platform::image_lib::Rotate90(crop.DIBSectionBitsPtr(), turned.DIBSectionBitsPtr(), w, h, 0);
        benchmark::ClobberMemory();
        turnMs += threadMs() - t0;
        t0 = threadMs();
        std::memcpy(copy.DIBSectionBitsPtr(), crop.DIBSectionBitsPtr(), size_t(crop.SizeImage()));
        benchmark::ClobberMemory();
        copyMs += threadMs() - t0;
    }
    const double n = double(state.iterations());
    state.counters["turn_ms"] = turnMs / n;
    state.counters["copy_ms"] = copyMs / n;
    state.counters["ratio"] = turnMs / copyMs;
    state.counters["turn_GBps"] = double(crop.SizeImage()) * n / (turnMs * 1e6);
}
BENCHMARK(BM_Rotate90AgainstCopy)->Args({440, 1080})->Args({1080, 440})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The synthetic camera at 50 frames/s through the camera object for 60 s (STRIVELA_BENCH_SECONDS).
void BM_SyntheticCameraRealTime(benchmark::State& state)
{
    const int seconds = qEnvironmentVariableIsSet("STRIVELA_BENCH_SECONDS")
                            ? qEnvironmentVariableIntValue("STRIVELA_BENCH_SECONDS")
                            : 60;
    for (auto _ : state) {
        auto camera = makeCamera(440, 1080, false);
        TimingSink timing(*camera);
        struct Counter : CameraListener {
            int64_t frames = 0;
            void HDMIreceived(const CapturedFrame &) override { ++frames; }
        } counter;
        camera->setListener(&counter);
        const int64_t &announced = counter.frames;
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
