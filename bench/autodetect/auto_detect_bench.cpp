// Scanning the goal line of the shown picture (every lane band, the colour trigger per row) as
// the detection does it, read in place from the decoded frame, beside the plain scan of the same
// rows in a picture made ready beforehand, on 1920 x 1080 recordings of the synthetic camera's
// scene with 9 lanes: an interlaced one shown field by field and a 50 frames per second one shown
// frame by frame. The replay window's own step (read, decode, paint) is timed apart. Times are
// the thread's processor time.
#include "bench/common/bench_app.h"
#include "common/replay_globals.h"
#include "header/cls_xml_header.h"
#include "lanes/lane_model.h"
#include "platform/capture_synthetic.h"
#include "replay/auto_detect.h"
#include "replay/auto_detect_link.h"
#include "replay/form_auto_detect.h"
#include "replay/frm_kanot_2.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/program_video_file.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <vector>

namespace {
constexpr int kFrames = 30;
using platform::SyntheticCamera;

QString recording(bool interlaced)
{
    static QString paths[2];
    QString &path = paths[interlaced];
    if (!path.isEmpty())
        return path;
    kx3synth::Options o;
    o.width = SyntheticCamera::kWidth;
    o.height = SyntheticCamera::kHeight;
    o.frames = kFrames;
    o.interlaced = interlaced;
    o.fps = interlaced ? 25 : 50;
    o.stepMs = interlaced ? 40 : 20;
    o.quality = 80;
    o.bufferSize = 600000;
    o.picture = [](int n) {
        QImage img(SyntheticCamera::kWidth, SyntheticCamera::kHeight, QImage::Format_BGR888);
        // Frames from the middle of a heat, while the boats cross the goal line.
        SyntheticCamera::renderFrame(uint64_t(200 + n), SyntheticCamera::Rate::Interlaced25, 25.0, img.bits(),
                                     int(img.bytesPerLine()));
        return img;
    };
    path = QDir(globals::g_Data_Folder).filePath(interlaced ? QStringLiteral("scene_25i.kx3") : QStringLiteral("scene_50p.kx3"));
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

// The plain scan: the same bands, rows and trigger test over an upright picture made ready
// beforehand, reading its bytes directly. Returns the triggering rows.
int64_t plainScan(const QImage &picture, const AutoDetection &d, const TriggerLevels &levels)
{
    int64_t rows = 0;
    auto triggers = [&](int32_t x, int32_t y) {
        if (x < 0 || x >= picture.width() || y < 0 || y >= picture.height())
            return false;
        const uchar *p = picture.constScanLine(y) + 3 * x;
        return Trigger_Test(RGB_To_HSL(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16), levels).trig_Tot;
    };
    for (const Auto_Lane &band : d.m_Auto_Lanes)
        for (int32_t y = band.y_start; y <= band.y_end; ++y) {
            const int32_t x = d.Obj_Line.X_Coord_by_Y(y);
            if (!triggers(x, y))
                continue;
            ++rows;
            triggers(x - 1, y);
            triggers(x + 1, y);
        }
    return rows;
}

// The thread's own processor time: the scans neither wait nor sleep, and a machine shared with
// other work then slows neither of the two compared.
double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Each iteration: the replay window shows the next position, then the detection scans it with
// every lane, then the plain scan reads the same rows of a ready copy of the shown picture.
void BM_ScanShownPicture(benchmark::State &state)
{
    const bool interlaced = state.range(0) != 0;
    Frm_kanot_2 &window = form<Frm_kanot_2>();
    window.show();
    window.Handle_Open_File(recording(interlaced));
    AutoDetection &detection = autoDetection();
    detection.Setup_Lanes_Auto_Detect();
    const TriggerLevels levels = auto_detect::settingsWindow().levels();
    const int32_t maximum = window.sliderMaximum();
    int32_t position = 1;
    double stepMs = 0, scanMs = 0, plainMs = 0;
    int64_t rows = 0, plainRows = 0;
    for (auto _ : state) {
        double t0 = threadMs();
        window.setSliderValue(position);
        // Shown reduced, a frame is decoded whole for the scan: counted with the step. This
        // thread's time only: frames the replay decodes ahead on another thread are not in it.
        obj_KX3_Player().Frame_Bitmap();
        stepMs += threadMs() - t0;
        t0 = threadMs();
        detection.Test_Auto_Lanes(true);
        scanMs += threadMs() - t0;
        for (const Auto_Lane &b : detection.m_Auto_Lanes)
            rows += b.trigger_hits;
        state.PauseTiming();
        const QImage ready = obj_KX3_Player().Displayed_Field_Bitmap().toImage().convertToFormat(QImage::Format_RGB888);
        state.ResumeTiming();
        t0 = threadMs();
        plainRows += plainScan(ready, detection, levels);
        plainMs += threadMs() - t0;
        position = position % maximum + 1;
    }
    const double n = double(state.iterations());
    state.counters["scan_fields_per_s"] = 1000.0 * n / scanMs;
    state.counters["plain_fields_per_s"] = 1000.0 * n / plainMs;
    state.counters["ratio"] = scanMs / plainMs;
    state.counters["step_fields_per_s"] = 1000.0 * n / stepMs;
    state.counters["triggering_rows_per_field"] = double(rows) / n;
    state.counters["plain_triggering_rows_per_field"] = double(plainRows) / n;
    state.counters["frame_view"] = obj_KX3_Player().KX3_Displayed_Field() == 99 ? 1 : 0;
    window.Close_File();
}
} // namespace

// 1: interlaced 25 frames per second, shown field by field; 0: progressive 50, frame by frame.
BENCHMARK(BM_ScanShownPicture)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] {
        replay::g_Max_Picture_Height = 1000;
        Frm_kanot_2::setCommandLine({});
        auto_detect::installAutoDetect(form<Frm_kanot_2>());
    });
}
