// The live preview's cost per painted frame (frame stretched into the picture, overlay drawn
// and laid over it, the picture repainted), and the camera's frame call with the preview
// painted on every second frame, against the 20 ms of a 50 fps camera.
#include "common/globals.h"
#include "common/picture_box.h"
#include "common/window_registry.h"
#include "bench/common/bench_app.h"
#include "bench/common/thread_clock.h"
#include "bench/common/window_paint.h"
#include "capture/cls_capture_hdmi.h"
#include "platform/capture_synthetic.h"
#include "lanes/lane_model.h"
#include "capture/live_preview_window.h"
#include "common/replay_globals.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Scene {
    std::vector<uint8_t> frame = std::vector<uint8_t>(size_t(1920) * 1080 * 3);
    cls_Capture_HDMI camera;
    Frm_fullscreen* window = nullptr;

    Scene(int cropW, int cropH, bool turned = false)
    {
        platform::SyntheticCamera::renderFrame(1200, platform::SyntheticCamera::Rate::Progressive50, 50, frame.data(),
                                               1920 * 3);
        globals::g_Initial_Quality = 80;
        camera.library().selectSource(1); // the synthetic camera (STRIVELA_CAPTURE=synthetic)
        camera.library().setFormat(int(platform::SyntheticCamera::Rate::Progressive50));
        camera.Get_VideoHeader();
        globals::g_Image_Size = turned ? SizeWH{int16_t(cropH), int16_t(cropW)} : SizeWH{int16_t(cropW), int16_t(cropH)};
        globals::g_Rotated_Camera = turned;
        camera.setCapture_Rotate_RGB(turned);
        globals::g_Lanes_Shown = true;
        globals::g_Goalline_Shown = true;
        camera.set_HDMI_Crop(int16_t(cropW), int16_t(cropH));
        camera.setDo_CROP(true);
        frameCall();
        WindowRegistry::instance().unload<Frm_fullscreen>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window = &form<Frm_fullscreen>();
        window->Show_Preview();
        bench::waitExposed(*window); // else repaint() paints nothing
        laneModel().settingsLaneCount = 9;
        laneModel().settingsGoalLine = {cropW / 2, 50, cropW / 2, cropH - 50};
    }
    void frameCall() { camera.onRgbFrame({frame.data(), int64_t(frame.size()), 1920, 1080, 1920 * 3, 1}); }
};

void label(benchmark::State& state, const Scene& scene)
{
    state.SetLabel(QStringLiteral("%1x%2%3 shown at scale %4")
                       .arg(state.range(0))
                       .arg(state.range(1))
                       .arg(state.range(2) ? QStringLiteral(" turned") : QString())
                       .arg(double(scene.window->previewScale()), 0, 'f', 3)
                       .toStdString());
}

// One painted preview frame, as the capture station paints it; a turned camera's picture is
// turned while it is painted.
void BM_PaintedPreviewFrame(benchmark::State& state)
{
    Scene scene(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
    for (auto _ : state) {
        scene.window->Paint_Frame(scene.camera.Last_Frame());
        scene.window->picture().repaint(); // the paint on the screen, not left to a later pass
    }
    label(state, scene);
}
BENCHMARK(BM_PaintedPreviewFrame)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({440, 1080, 0})
    ->Args({440, 1080, 1})
    ->Unit(benchmark::kMillisecond);

// The overlay alone: cleared, lanes and goal line drawn, laid over the picture.
void BM_PreviewOverlay(benchmark::State& state)
{
    Scene scene(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        scene.window->Preview_Graphics();
    label(state, scene);
}
BENCHMARK(BM_PreviewOverlay)->Args({1920, 1080, 0})->Args({440, 1080, 0})->Unit(benchmark::kMillisecond);

// Per camera frame: the frame call (crop, compress) plus the preview on every second frame.
// A 50 fps camera leaves 20 ms per frame.
void BM_FrameCallWithPreviewShown(benchmark::State& state)
{
    Scene scene(int(state.range(0)), int(state.range(1)));
    int64_t n = 0;
    for (auto _ : state) {
        scene.frameCall();
        if (++n % 2 == 0) {
            scene.window->Paint_Frame(scene.camera.Last_Frame());
            scene.window->picture().repaint();
        }
    }
    state.counters["jpeg_bytes"] = scene.camera.Last_JPG_Compressed_Size(); // the frame call did compress
    label(state, scene);
}
BENCHMARK(BM_FrameCallWithPreviewShown)->Args({1920, 1080, 0})->Args({440, 1080, 0})->Unit(benchmark::kMillisecond);

// A frame call with its preview painted against a frame call alone, interleaved in the same
// run (thread time): "ratio" is (frame call + painted preview frame) / frame call.
void BM_PaintedPreviewAgainstFrameCall(benchmark::State& state)
{
    Scene scene(int(state.range(0)), int(state.range(1)));
    double aloneMs = 0, paintedMs = 0;
    for (auto _ : state) {
        double t0 = bench::threadMs();
        scene.frameCall();
        aloneMs += bench::threadMs() - t0;
        t0 = bench::threadMs();
        scene.frameCall();
        scene.window->Paint_Frame(scene.camera.Last_Frame());
        scene.window->picture().repaint();
        paintedMs += bench::threadMs() - t0;
    }
    const double n = double(state.iterations());
    state.counters["frame_call_ms"] = aloneMs / n;
    state.counters["with_preview_ms"] = paintedMs / n;
    state.counters["ratio"] = aloneMs > 0 ? paintedMs / aloneMs : 0;
    label(state, scene);
}
BENCHMARK(BM_PaintedPreviewAgainstFrameCall)->Args({1920, 1080, 0})->Args({440, 1080, 0})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(
        argc, argv, [] { WindowRegistry::instance().setOnEmpty([] {}); },
        [] {
            globals::g_Exiting = true;
            WindowRegistry::instance().unloadAll();
        });
}
