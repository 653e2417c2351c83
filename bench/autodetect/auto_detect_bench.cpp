// Scanning the goal line of one field (every lane band, the colour trigger per row) against the
// replay window's own display step on the same 1080-row recording of the synthetic camera's
// scene: fields scanned per second beside fields stepped per second.
#include "common/globals.h"
#include "platform/capture_synthetic.h"
#include "replay/auto_detect.h"
#include "replay/auto_detect_link.h"
#include "replay/frm_kanot_2.h"
#include "lanes/lane_model.h"
#include "common/replay_globals.h"
#include "header/cls_xml_header.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {
constexpr int kFrames = 30;
using platform::SyntheticCamera;

QTemporaryDir &dataDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString recording()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    kx3synth::Options o;
    o.width = SyntheticCamera::kWidth;
    o.height = SyntheticCamera::kHeight;
    o.frames = kFrames;
    o.interlaced = true;
    o.quality = 80;
    o.bufferSize = 600000;
    o.picture = [](int n) {
        QImage img(SyntheticCamera::kWidth, SyntheticCamera::kHeight, QImage::Format_BGR888);
        // Frames from the middle of a heat, while the boats cross the goal line.
        SyntheticCamera::renderFrame(uint64_t(200 + n), SyntheticCamera::Rate::Interlaced25, 25.0, img.bits(),
                                     int(img.bytesPerLine()));
        return img;
    };
    path = dataDir().filePath(QStringLiteral("scene_1080.kx3"));
    kx3synth::makeRecording(path, o);
    cls_VideoFile_handler file;
    file.setFile_name(path);
    file.Open_RGB_File();
    Cls_XML_header &h = file.header();
    h.Set_Goalline(SyntheticCamera::kGoalLineX, 0, SyntheticCamera::kGoalLineX + 40, SyntheticCamera::kHeight - 1);
    h.Num_Lanes(SyntheticCamera::kLanes);
    h.Start_lane(1);
    const int band = SyntheticCamera::kHeight / SyntheticCamera::kLanes;
    for (int i = 1; i <= SyntheticCamera::kLanes; ++i)
        h.Lane_pos(int16_t(i), 40, band * i - 1);
    file.Write_XML_Header();
    file.Close_File();
    return path;
}

// Each iteration: the replay window shows the next field (read, decode, de-interlace, draw),
// then the detection scans it with every lane. Both are timed apart; the counters give fields
// per second of each and the ratio scan / step.
void BM_ScanBesideStep(benchmark::State &state)
{
    Frm_kanot_2 &window = form<Frm_kanot_2>();
    window.show();
    window.Handle_Open_File(recording());
    AutoDetection &detection = autoDetection();
    detection.Setup_Lanes_Auto_Detect();
    const int32_t maximum = window.sliderMaximum();
    int32_t position = 1;
    double stepMs = 0, scanMs = 0;
    int64_t rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        window.setSliderValue(position);
        const auto t1 = std::chrono::steady_clock::now();
        detection.Test_Auto_Lanes(true);
        const auto t2 = std::chrono::steady_clock::now();
        stepMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        scanMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        for (const Auto_Lane &b : detection.m_Auto_Lanes)
            rows += b.trigger_hits;
        position = position % maximum + 1;
    }
    const double n = double(state.iterations());
    state.counters["step_fields_per_s"] = 1000.0 * n / stepMs;
    state.counters["scan_fields_per_s"] = 1000.0 * n / scanMs;
    state.counters["scan_per_step_ratio"] = stepMs / scanMs;
    state.counters["scan_ms_per_field"] = scanMs / n;
    state.counters["triggering_rows_per_field"] = double(rows) / n;
    window.Close_File();
}
} // namespace

BENCHMARK(BM_ScanBesideStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    globals::setDataFolder(dataDir().path());
    replay::g_Max_Picture_Height = 1000;
    Frm_kanot_2::setCommandLine({});
    auto_detect::installAutoDetect(form<Frm_kanot_2>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
