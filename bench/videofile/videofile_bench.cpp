// The video file object on camera-like frames. Every figure is a ratio to the plain call on the
// same bytes, timed interleaved in the same run: the machine's load then cancels out.
#include "bench/common/camera_frames.h"
#include "bench/common/plain_decode.h"
#include "common/globals.h"
#include "common/picture_box.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/recording_sync.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kFrames = 20;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

struct Recording {
    QString path;
    std::vector<QByteArray> jpegs; // frame n at n - 1, the bytes the recording holds
};

// 0: 1920x1080, 1: 440x1080 recorded turned, 2: 1080x440 recorded turned, 3: 1920x1080
// progressive; records of bufferSize.
const Recording &recording(int kind, int bufferSize = 0)
{
    // A whole camera-like 1920x1080 JPEG needs more than 400 kB.
    if (bufferSize == 0)
        bufferSize = kind == 0 || kind == 3 ? 1200000 : 400000;
    static std::map<std::pair<int, int>, Recording> made;
    Recording &r = made[{kind, bufferSize}];
    if (!r.path.isEmpty())
        return r;
    kx3synth::Options o;
    o.width = kind == 1 ? 440 : (kind == 2 ? 1080 : 1920);
    o.height = kind == 2 ? 440 : 1080;
    o.rotated = kind == 1 || kind == 2;
    o.interlaced = kind != 3;
    o.frames = kFrames;
    o.bufferSize = bufferSize;
    o.picture = [&o](int n) { return bench::cameraPicture(o.width, o.height, n); };
    for (int n = 1; n <= kFrames; ++n)
        r.jpegs.push_back(kx3synth::jpegOf(o.picture(n), o.quality));
    r.path = tempDir().filePath(QStringLiteral("bench_%1_%2.kx3").arg(kind).arg(bufferSize));
    kx3synth::makeRecording(r.path, o);
    return r;
}

void reportRatio(benchmark::State &state, double programMs, double plainMs)
{
    const double n = double(state.iterations());
    state.counters["ms_program"] = programMs / n;
    state.counters["ms_plain"] = plainMs / n;
    state.counters["ratio"] = plainMs > 0 ? programMs / plainMs : 0;
}

// Runs `step(n)` (the program's work on frame n) beside tjDecompress2 of frame n's JPEG,
// interleaved, a new frame each iteration, and reports the ratio.
template <class Step>
void besidePlainDecode(benchmark::State &state, const Recording &r, cls_VideoFile_handler &f, Step step)
{
    bench::PlainDecode plain;
    double programMs = 0, plainMs = 0;
    int n = 1;
    for (auto _ : state) {
        auto t0 = Clock::now();
        plain(r.jpegs[size_t(n - 1)]);
        plainMs += msSince(t0);
        t0 = Clock::now();
        step(n);
        programMs += msSince(t0);
        n = n % kFrames + 1;
    }
    f.Close_File_clean();
    reportRatio(state, programMs, plainMs);
}

// Read and decode of a new frame each step, beside tjDecompress2 of the same JPEG.
void BM_ReadDecode(benchmark::State &state)
{
    const Recording &r = recording(int(state.range(0)));
    cls_VideoFile_handler f;
    f.setFile_name(r.path);
    f.Open_RGB_File();
    besidePlainDecode(state, r, f, [&](int n) { f.Read_RGB_sample(int16_t(n), true); });
    state.SetLabel(bench::kindName(int(state.range(0))));
}

// The display step of a field of a new frame each step (read, decode, field, turn, scale and
// paint onto a picture box 1000 pixels high like the replay window's), beside tjDecompress2.
void BM_DisplayStep(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const Recording &r = recording(kind);
    cls_VideoFile_handler f;
    f.setFile_name(r.path);
    f.Open_RGB_File();
    const int shownW = kind == 1 ? 1080 : (kind == 2 ? 440 : 1920);
    const int shownH = kind == 1 ? 440 : 1080;
    const double scale = std::min(1.0, 1000.0 / shownH);
    PictureBox box;
    box.resize(int(shownW * scale), int(shownH * scale));
    box.image() = QImage(box.size(), QImage::Format_RGB32);
    besidePlainDecode(state, r, f, [&](int n) { f.Draw_RGB_Field(2 * n - 1, box); });
    state.SetLabel(bench::kindName(kind));
}

// A progressive 1920x1080 frame shown whole at 0.46 of its size (a tall or large picture on a
// small screen): the JPEG library decodes it at half size. Beside tjDecompress2 of the whole
// picture, which the display step took before.
void BM_ReducedFrameDisplay(benchmark::State &state)
{
    const Recording &r = recording(3);
    cls_VideoFile_handler f;
    f.setFile_name(r.path);
    f.Open_RGB_File();
    PictureBox box;
    box.resize(883, 497);
    box.image() = QImage(box.size(), QImage::Format_RGB32);
    besidePlainDecode(state, r, f, [&](int n) { f.Draw_RGB_frame(int16_t(n), box); });
}

constexpr int kRecordBuffer = 150000;
constexpr int kRecordsPerFile = 2000;

// A recording made as the capture station makes one, open at its end for appending.
void startRecording(cls_VideoFile_handler &f, const QString &path)
{
    QFile::remove(path);
    f.setFile_name(path);
    f.Create_File();
    f.setCropped_X(440);
    f.setCropped_Y(1080);
    f.Create_KX3_header();
    f.Set_JPG_Maxsize(kRecordBuffer);
    f.Open_RGB_File();
    f.Position_at_End();
}

// The plain call: pwrite of a whole record's bytes at the end of a file of the same kind.
class PlainAppend {
public:
    explicit PlainAppend(const QString &path) : m_path(QFile::encodeName(path)) { restart(); }
    ~PlainAppend() { ::close(m_fd); }
    void restart()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        cls_VideoFile_handler f;
        startRecording(f, QString::fromLocal8Bit(m_path));
        f.Close_File_clean();
        m_fd = ::open(m_path.constData(), O_RDWR);
        m_pos = ::lseek(m_fd, 0, SEEK_END);
    }
    bool operator()(const std::vector<uint8_t> &record)
    {
        const bool ok = ::pwrite(m_fd, record.data(), record.size(), m_pos) == ssize_t(record.size());
        m_pos += off_t(record.size());
        return ok;
    }

private:
    QByteArray m_path;
    int m_fd = -1;
    off_t m_pos = 0;
};

// The JPEG of one camera-like 440x1080 frame and the whole record holding it.
const QByteArray &appendJpeg()
{
    static const QByteArray jpeg = kx3synth::jpegOf(bench::cameraPicture(440, 1080, 1), 80);
    return jpeg;
}

std::vector<uint8_t> wholeRecord()
{
    std::vector<uint8_t> record(size_t(kRecordBuffer) + 58, 0);
    std::memcpy(record.data() + 54, appendJpeg().constData(), size_t(appendJpeg().size()));
    return record;
}

// Appending one 150 kB record through the object, beside the plain write of a record's bytes.
// The recording is synced to the disk on the worker once a second of the capture clock; "syncs"
// counts them, "max_ms_program" is the slowest frame call, whose budget is one frame interval, and
// "max_ms_plain" the slowest plain write beside it.
// Arg 0: the real clock, frames back to back (a sync each second holds thousands of frames).
// Arg 1: the capture clock steps 20 ms per frame, frames back to back: a sync every 50 frames,
// so the worker syncs without a pause.
// Arg 2: the real clock, one frame each 20 ms as a 50 frames a second camera delivers them (the
// waits are not timed): each sync writes a second of capture, as while capturing a heat.
void BM_Append(benchmark::State &state)
{
    const bool captureClock = state.range(0) == 1;
    const bool paced = state.range(0) == 2;
    auto nextFrame = Clock::now();
    platform::ManualClock clock(1000);
    if (captureClock)
        platform::setClock(&clock);
    const int64_t syncsBefore = recording_sync::completed();
    double maxMs = 0, maxPlainMs = 0;
    const QByteArray &jpeg = appendJpeg();
    const auto *bytes = reinterpret_cast<const uint8_t *>(jpeg.constData());
    const std::vector<uint8_t> record = wholeRecord();
    const QString path = tempDir().filePath(QStringLiteral("append.kx3"));
    PlainAppend plain(tempDir().filePath(QStringLiteral("append_plain.kx3")));
    cls_VideoFile_handler f;
    startRecording(f, path);
    double programMs = 0, plainMs = 0;
    int n = 0;
    for (auto _ : state) {
        if (n == kRecordsPerFile) {
            state.PauseTiming();
            f.Close_File_clean();
            startRecording(f, path);
            plain.restart();
            n = 0;
            state.ResumeTiming();
        }
        if (paced) {
            state.PauseTiming();
            nextFrame += std::chrono::milliseconds(20);
            std::this_thread::sleep_until(nextFrame);
            state.ResumeTiming();
        }
        // Each goes first every other frame: the first call after a wait pays for the wake-up.
        const auto plainWrite = [&] {
            const auto t0 = Clock::now();
            plain(record);
            const double ms = msSince(t0);
            plainMs += ms;
            maxPlainMs = std::max(maxPlainMs, ms);
        };
        const auto programAppend = [&] {
            const auto t0 = Clock::now();
            f.Append_Compressed_RGB_Frame(n, n, 40, 80, int32_t(jpeg.size()), bytes, n);
            const double ms = msSince(t0);
            programMs += ms;
            maxMs = std::max(maxMs, ms);
        };
        if (n % 2 == 0) {
            plainWrite();
            programAppend();
        } else {
            programAppend();
            plainWrite();
        }
        clock.advance(20);
        ++n;
    }
    f.Close_File_clean();
    recording_sync::waitIdle();
    platform::setClock(nullptr);
    QFile::remove(path);
    reportRatio(state, programMs, plainMs);
    state.counters["syncs"] = double(recording_sync::completed() - syncsBefore);
    state.counters["max_ms_program"] = maxMs;
    state.counters["max_ms_plain"] = maxPlainMs;
}

// The plain write alone, appending to the same kind of file in the same way.
void BM_RawWrite(benchmark::State &state)
{
    const std::vector<uint8_t> record = wholeRecord();
    PlainAppend plain(tempDir().filePath(QStringLiteral("raw.kx3")));
    int n = 0;
    for (auto _ : state) {
        if (n == kRecordsPerFile) {
            state.PauseTiming();
            plain.restart();
            n = 0;
            state.ResumeTiming();
        }
        plain(record);
        ++n;
    }
}

// Opening a recording of 20 frames with 150 kB and with 400 kB records (same frames).
void BM_OpenRecording(benchmark::State &state)
{
    const QString path = recording(1, int(state.range(0))).path;
    // One object, as the replay window keeps one: making its bitmaps is not opening.
    cls_VideoFile_handler f;
    for (auto _ : state) {
        f.setFile_name(path);
        f.Open_RGB_File();
        benchmark::DoNotOptimize(f.num_Frames());
        f.Close_File_clean();
    }
    state.SetLabel(std::to_string(state.range(0) / 1000) + "kB_records");
}
} // namespace

BENCHMARK(BM_ReadDecode)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayStep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReducedFrameDisplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Append)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Append)->Arg(2)->Iterations(500)->Unit(benchmark::kMicrosecond); // 10 s of capture
BENCHMARK(BM_OpenRecording)->Arg(150000)->Arg(400000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    globals::setDataFolder(tempDir().path());
    platform::ScriptedDialogs dialogs;
    platform::setDialogs(&dialogs);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
