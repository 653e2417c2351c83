// The heat actions of the capture station and the replay window's open, each on a new video file
// object as they are made, on a 1920x1080 camera-like recording. Beside each runs the plain file
// system work of the same action (open, the header block read or written, close), interleaved in
// the same run: the program's own time is the difference.
#include "bench/common/bench_app.h"
#include "bench/common/camera_frames.h"
#include "common/picture_box.h"
#include "platform/dialogs.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/kx3_format.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

// 20 camera-like 1920x1080 interlaced frames, as a heat's recording is opened for replay.
const QString &recordingPath()
{
    static QString path;
    if (path.isEmpty()) {
        kx3synth::Options o;
        o.width = 1920;
        o.height = 1080;
        o.frames = 20;
        o.bufferSize = 1200000;
        o.picture = [&o](int n) { return bench::cameraPicture(o.width, o.height, n); };
        path = tempDir().filePath(QStringLiteral("heat.kx3"));
        kx3synth::makeRecording(path, o);
    }
    return path;
}

enum Action { NewFile, Start, Finish, OpenForReplay };

// The program's side of one action on a new object.
void programAction(Action action, const QString &path, PictureBox &box)
{
    cls_VideoFile_handler file;
    switch (action) {
    case NewFile:
        QFile::remove(path);
        file.setFile_name(path);
        file.Create_File();
        file.setCropped_X(1920);
        file.setCropped_Y(1080);
        file.setRGB_interlaced(true);
        file.Create_KX3_header();
        file.setEvent_name(QStringLiteral("Final A"));
        file.setLanes_locked(true);
        break;
    case Start: // heat start: the start times go into the header
        file.setFile_name(path);
        file.Open_RGB_File();
        file.setStart_local_mill(1, 36000000);
        file.setStart_PC_mill(1, 1000000);
        file.Write_XML_Header();
        file.Close_File();
        break;
    case Finish: // capture end: the recording opened at its end, counts written, closed
        file.setFile_name(path);
        file.Open_RGB_File();
        file.Position_at_End();
        file.setLast_Capture_time(QStringLiteral("10:00:00"));
        file.Write_XML_Header();
        file.Close_File();
        break;
    case OpenForReplay: // open and show the first field
        file.Open_File(path);
        file.Draw_RGB_Field(1, box);
        break;
    }
}

// The file system's share of the same action: open, the header block (and for the replay the
// first record) read or written, close.
void plainAction(Action action, const QString &path, std::vector<char> &block)
{
    const QByteArray name = QFile::encodeName(path);
    const bool writes = action != OpenForReplay;
    const int fd = ::open(name.constData(), writes ? O_RDWR : O_RDONLY);
    if (fd < 0)
        return;
    if (::pread(fd, block.data(), block.size(), 0) > 0 && writes)
        benchmark::DoNotOptimize(::pwrite(fd, block.data(), block.size(), 0));
    if (action == OpenForReplay)
        benchmark::DoNotOptimize(::pread(fd, block.data(), block.size(), kx3::kHeaderBlockSize));
    ::close(fd);
}

void BM_HeatAction(benchmark::State &state)
{
    const Action action = Action(state.range(0));
    const QString source = recordingPath();
    const QString path = tempDir().filePath(QStringLiteral("action.kx3"));
    QFile::remove(path);
    QFile::copy(source, path);
    PictureBox box(nullptr);
    box.resize(960, 540);
    std::vector<char> block(size_t(kx3::kHeaderBlockSize));
    double programMs = 0, plainMs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        plainAction(action, path, block);
        plainMs += msSince(t0);
        t0 = Clock::now();
        programAction(action, action == NewFile ? tempDir().filePath(QStringLiteral("new.kx3")) : path, box);
        programMs += msSince(t0);
    }
    const double n = double(state.iterations());
    state.counters["ms_program"] = programMs / n;
    state.counters["ms_plain"] = plainMs / n;
    state.counters["ms_own"] = (programMs - plainMs) / n;
    state.counters["ratio"] = plainMs > 0 ? programMs / plainMs : 0;
    static const char *names[] = {"new_file", "start", "finish", "open_for_replay"};
    state.SetLabel(names[action]);
}
} // namespace

BENCHMARK(BM_HeatAction)->DenseRange(NewFile, OpenForReplay)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    platform::ScriptedDialogs dialogs;
    return bench::runBenchmarks(argc, argv, [&] { platform::setDialogs(&dialogs); }, [] { platform::setDialogs(nullptr); });
}
