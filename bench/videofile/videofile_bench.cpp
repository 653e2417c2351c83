// Each figure beside the raw library figure of the same image in the same run.
#include "platform/dialogs.h"
#include "platform/image_lib.h"
#include "platform/jpeg_lib.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {
QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString recording(int w, int h)
{
    const QString path = tempDir().filePath(QStringLiteral("bench_%1x%2.kx3").arg(w).arg(h));
    if (!QFile::exists(path)) {
        kx3synth::Options o;
        o.width = w;
        o.height = h;
        o.frames = 20;
        o.bufferSize = 400000;
        kx3synth::makeRecording(path, o);
    }
    return path;
}

// Raw decode of one frame's JPEG straight through TurboJPEG.
void BM_RawTurboJpegDecode(benchmark::State &state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    kx3synth::Options o;
    o.width = w;
    o.height = h;
    const QByteArray jpeg = kx3synth::jpegOf(kx3synth::framePicture(o, 1), 80);
    std::vector<uint8_t> pixels(size_t((w * 3 + 3) & ~3) * h);
    tjhandle t = tjInitDecompress();
    for (auto _ : state)
        tjDecompress2(t, reinterpret_cast<const unsigned char *>(jpeg.constData()), jpeg.size(), pixels.data(), w,
                      (w * 3 + 3) & ~3, h, TJPF_BGR, TJFLAG_BOTTOMUP);
    tjDestroy(t);
}

// Read + decode + de-interlace of a frame through the video file object.
void BM_ReadDecodeDeinterlace(benchmark::State &state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    cls_VideoFile_handler f;
    f.setFile_name(recording(w, h));
    f.Open_RGB_File();
    int32_t field = 1;
    for (auto _ : state) {
        f.Prepare_Field(field);
        field = field >= 39 ? 1 : field + 2; // always a new frame: one read and one decode
    }
}

void BM_Rotate90(benchmark::State &state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    std::vector<uint8_t> src(size_t((w * 3 + 3) & ~3) * h, 7), dst(size_t((h * 3 + 3) & ~3) * w);
    for (auto _ : state)
        platform::image_lib::Rotate90(src.data(), dst.data(), w, h, 0);
}

// Append through the object versus writing the same bytes raw.
void BM_Append(benchmark::State &state)
{
    const QString path = tempDir().filePath(QStringLiteral("append.kx3"));
    QFile::remove(path);
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Create_File();
    f.setCropped_X(440);
    f.setCropped_Y(1080);
    f.Create_KX3_header();
    f.Set_JPG_Maxsize(150000);
    f.Open_RGB_File();
    f.Position_at_End();
    std::vector<uint8_t> jpeg(60000, 0x5A);
    int n = 0;
    for (auto _ : state) {
        if (f.RGB_frames_appended() >= 30000) {
            state.PauseTiming();
            f.Close_File();
            f.Open_RGB_File();
            f.Position_at_End();
            state.ResumeTiming();
        }
        f.Append_Compressed_RGB_Frame(n, n, 40, 80, 60000, jpeg.data(), n);
        ++n;
    }
    f.Close_File_clean();
    QFile::remove(path);
}

void BM_RawWrite(benchmark::State &state)
{
    const QByteArray path = tempDir().filePath(QStringLiteral("raw.bin")).toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    std::vector<uint8_t> record(150058, 0x5A);
    off_t pos = 32016;
    for (auto _ : state) {
        if (::pwrite(fd, record.data(), record.size(), pos) < 0)
            break;
        pos += off_t(record.size());
        if (pos > 32016 + off_t(30000) * 150058)
            pos = 32016;
    }
    ::close(fd);
    ::unlink(path.constData());
}

void BM_OpenRecording(benchmark::State &state)
{
    const QString path = recording(440, 1080);
    for (auto _ : state) {
        cls_VideoFile_handler f;
        f.setFile_name(path);
        f.Open_RGB_File();
        benchmark::DoNotOptimize(f.num_Frames());
        f.Close_File_clean();
    }
}
} // namespace

BENCHMARK(BM_RawTurboJpegDecode)->Args({440, 1080})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDecodeDeinterlace)->Args({440, 1080})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotate90)->Args({440, 1080})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Append)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenRecording)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    platform::ScriptedDialogs dialogs;
    platform::setDialogs(&dialogs);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
