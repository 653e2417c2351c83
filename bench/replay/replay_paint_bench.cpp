// The replay window's step with the paint that puts the picture on the screen (the offscreen
// platform paints like a real one), for 1080-row recordings of camera-like frames, each as a
// ratio to tjDecompress2 of the same JPEGs timed interleaved in the same run; a step's cost
// against the recording's length; and playback of a whole recording. Times are processor time,
// steady on a shared machine (all threads' for the steps), and the wall clock for playback's pace.
#include "bench/common/bench_app.h"
#include "bench/common/camera_recording.h"
#include "bench/common/plain_decode.h"
#include "bench/common/thread_clock.h"
#include "bench/common/window_paint.h"
#include "common/globals.h"
#include "common/replay_globals.h"
#include "replay/frm_kanot_2.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

namespace {

QTemporaryDir &dataDir()
{
    static QTemporaryDir dir;
    return dir;
}

double msSince(double t0) { return bench::threadMs() - t0; }

// One recording per kind, length and scan, made on first use.
const bench::CameraRecording &recording(int kind, int frames, bool interlaced = true)
{
    static std::map<std::tuple<int, int, bool>, bench::CameraRecording> made;
    const auto key = std::make_tuple(kind, frames, interlaced);
    auto it = made.find(key);
    if (it == made.end()) {
        const QString path =
            dataDir().filePath(QStringLiteral("paint_%1_%2_%3.kx3").arg(kind).arg(frames).arg(interlaced ? 'i' : 'p'));
        it = made.emplace(key, bench::makeCameraRecording(path, kind, frames, std::min(frames, 40), interlaced)).first;
    }
    return it->second;
}

Frm_kanot_2 &openWindow(const bench::CameraRecording &r)
{
    Frm_kanot_2 &window = form<Frm_kanot_2>();
    window.show();
    bench::waitExposed(window);
    window.Handle_Open_File(r.path);
    bench::paintPending(window);
    return window;
}

// One step to `position` as the arrow keys make it, and its paint.
void paintedStep(Frm_kanot_2 &window, int32_t position)
{
    window.setSliderValue(position);
    bench::paintPending(window);
}

// Field steps (a new frame every second field) or, with step 2, a new frame every step, over a
// 40-frame recording of a kind in the window, with the plain decode of each frame a step decodes.
class StepRun {
public:
    explicit StepRun(const benchmark::State &state)
        : m_kind(int(state.range(0))), m_step(int32_t(state.range(1))), m_recording(recording(m_kind, 40)),
          m_window(openWindow(m_recording)), m_maximum(m_window.sliderMaximum())
    {
    }
    // The plain decode of the frame the next step shows new, if it shows one.
    void plainDecode()
    {
        if (m_step == 2 || m_position % 2 == 1)
            m_plain(m_recording.jpegOfFrame((m_position + 1) / 2));
    }
    void step()
    {
        paintedStep(m_window, m_position);
        m_position = m_position + m_step > m_maximum ? 1 : m_position + m_step;
    }
    void report(benchmark::State &state, double stepMs, double plainMs)
    {
        state.counters["ms_per_step"] = stepMs / double(state.iterations());
        state.counters["ratio_to_decode"] = plainMs > 0 ? stepMs / plainMs : 0;
        state.counters["display_scale"] = m_window.displayScale();
        state.SetLabel(bench::kindName(m_kind));
        m_window.Close_File();
    }

private:
    int m_kind;
    int32_t m_step;
    const bench::CameraRecording &m_recording;
    Frm_kanot_2 &m_window;
    int32_t m_maximum;
    int32_t m_position = 1;
    bench::PlainDecode m_plain;
};

// The step and its paint, steps one after the other; a field step's ratio holds both fields of a
// frame against its one decode. The steps' share is all the process's processor time but the
// plain decodes': a frame decoded ahead on another thread counts in full.
void BM_PaintedStep(benchmark::State &state)
{
    StepRun run(state);
    double plainMs = 0;
    const double process0 = bench::processMs();
    for (auto _ : state) {
        const auto t0 = bench::threadMs();
        run.plainDecode();
        plainMs += msSince(t0);
        run.step();
    }
    run.report(state, bench::processMs() - process0 - plainMs, plainMs);
}
BENCHMARK(BM_PaintedStep)
    ->ArgNames({"kind", "step"})
    ->ArgsProduct({{0, 1, 2}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

// What the operator waits for a step at the keyboard's repeat pace (a step every 33 ms, the pause
// not counted): the step and its paint on the wall clock, against the plain decodes on the wall
// clock. Frames decoded ahead between the steps are what this pace gains.
void BM_PaintedStepAtKeyPace(benchmark::State &state)
{
    StepRun run(state);
    double stepMs = 0, plainMs = 0;
    for (auto _ : state) {
        auto t0 = bench::wallMs();
        run.plainDecode();
        plainMs += bench::wallMs() - t0;
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
        state.ResumeTiming();
        t0 = bench::wallMs();
        run.step();
        stepMs += bench::wallMs() - t0;
    }
    run.report(state, stepMs, plainMs);
}
BENCHMARK(BM_PaintedStepAtKeyPace)
    ->ArgNames({"kind", "step"})
    ->ArgsProduct({{0, 1, 2}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

// A field step with its paint in a 100-frame and in a long recording of the same pictures,
// in turns of 20 steps over the same fields; "ratio" is long / short.
void BM_PaintedStepAgainstLength(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const int longFrames = int(state.range(1));
    const bench::CameraRecording *recordings[2] = {&recording(kind, 100), &recording(kind, longFrames)};
    double ms[2] = {0, 0};
    constexpr int kTurn = 20;
    int32_t first = 1;
    for (auto _ : state) {
        for (int which = 0; which < 2; ++which) {
            Frm_kanot_2 &window = openWindow(*recordings[which]);
            for (int32_t position = first; position < first + kTurn; ++position) {
                const auto t0 = bench::processMs(); // frames decoded ahead included
                paintedStep(window, position);
                ms[which] += bench::processMs() - t0;
            }
            window.Close_File();
        }
        first = first + kTurn > 160 ? 1 : first + kTurn;
    }
    const double steps = double(state.iterations()) * kTurn;
    state.counters["ms_per_step_100"] = ms[0] / steps;
    state.counters["ms_per_step_long"] = ms[1] / steps;
    state.counters["ratio"] = ms[0] > 0 ? ms[1] / ms[0] : 0;
    state.SetLabel(bench::kindName(kind));
}
BENCHMARK(BM_PaintedStepAgainstLength)
    ->ArgNames({"kind", "frames"})
    ->Args({1, 20000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Open a 500-frame recording and step through every field (interlaced) or frame
// (progressive) with the window's paint, as a replay at full pace does; beside it the plain
// decode of each of its frames.
void BM_Playback(benchmark::State &state)
{
    const bool interlaced = state.range(0) != 0;
    constexpr int kFrames = 500;
    const bench::CameraRecording &r = recording(0, kFrames, interlaced);
    bench::PlainDecode plain;
    double playWallMs = 0, playMs = 0, plainMs = 0, plainWallMs = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        const auto wall0 = bench::wallMs();
        const auto process0 = bench::processMs();
        Frm_kanot_2 &window = openWindow(r);
        const int32_t last = window.sliderMaximum();
        for (int32_t position = 1; position <= last; ++position)
            paintedStep(window, position);
        playWallMs += bench::wallMs() - wall0;
        playMs += bench::processMs() - process0;
        steps += last;
        window.Close_File();
        const auto t0 = bench::threadMs();
        const auto plainWall0 = bench::wallMs();
        for (int n = 1; n <= kFrames; ++n)
            plain(r.jpegOfFrame(n));
        plainMs += msSince(t0);
        plainWallMs += bench::wallMs() - plainWall0;
    }
    // The pace on the wall clock (a frame decodes ahead on another thread while one is painted);
    // the processor time of all threads beside the plain decodes.
    const char *rate = interlaced ? "fields_per_s" : "frames_per_s";
    state.counters[rate] = playWallMs > 0 ? double(steps) / playWallMs * 1000 : 0;
    state.counters[std::string("cpu_") + rate] = playMs > 0 ? double(steps) / playMs * 1000 : 0;
    state.counters["ratio_to_decode"] = plainMs > 0 ? playMs / plainMs : 0;
    state.counters["wall_ratio_to_decode"] = plainWallMs > 0 ? playWallMs / plainWallMs : 0;
    state.SetLabel(interlaced ? "1920x1080 interlaced, every field" : "1920x1080 progressive, every frame");
}
BENCHMARK(BM_Playback)->ArgNames({"interlaced"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] {
        replay::g_Max_Picture_Height = 1000;
        Frm_kanot_2::setCommandLine({});
    });
}
