// The older-format display benchmarks: each call does one step, the caller measures.
#include "videofile/cls_videofile_handler.h"

#include "common/kxv_error.h"
#include "common/time_text.h"
#include "platform/dialogs.h"
#include "platform/image_lib.h"

#include <QFile>
#include <vector>

namespace {
// Single steps of the display path, run over one DV picture from the program's resources. Decoding
// fills the painter's frame bitmap, deinterlacing takes that bitmap into the field bitmap, and the
// turn takes the field bitmap into the rotate target. The steps share these bitmaps, so the decode
// has to come first: it is the one that creates them. A step that finds other sizes returns
// without work. The file read benchmark stands apart: it times itself and reports the mean.
constexpr int32_t kBenchWidth = 720;
constexpr int32_t kBenchHeight = 576;
constexpr int32_t kDvFrameBytes = 144000;
const QString kBenchResource = QStringLiteral(":/DV/102");
} // namespace

bool cls_VideoFile_handler::loadBenchFrame()
{
    QFile resource(kBenchResource);
    if (!resource.open(QIODevice::ReadOnly))
        throw KxvError(326, QStringLiteral("Resource with identifier '102' not found"));
    m_Bench_Frame = resource.readAll();
    // A missing resource throws, a short one gives false. Bench_Prepare drops this result, so the
    // decode step tests the size again before it reads kDvFrameBytes bytes.
    return m_Bench_Frame.size() >= kDvFrameBytes;
}

void cls_VideoFile_handler::Bench_Prepare()
{
    m_Painter.frame().Create(kBenchWidth, kBenchHeight);
    loadBenchFrame();
    m_Painter.field().Create(kBenchWidth, kBenchHeight);
    m_Painter.rotateTarget().Create(kBenchHeight, kBenchWidth);
}

void cls_VideoFile_handler::Benchmark_Decomp_Once()
{
    // The first call also loads and creates everything, so it takes longer than later ones. The
    // flag is set after Bench_Prepare returns: if that throws, the next call prepares again.
    if (!m_Bench_Header_Made) {
        Bench_Prepare();
        m_Bench_Header_Made = true;
    }
    cDIBSection &source = m_Painter.frame();
    if (m_Bench_Frame.size() < kDvFrameBytes || source.Width() != kBenchWidth || source.Height() != kBenchHeight)
        return;
    ++m_Decodes;
    m_Dv_Decoder.decode(reinterpret_cast<const uint8_t *>(m_Bench_Frame.constData()), kDvFrameBytes,
                        source.DIBSectionBitsPtr(), kBenchWidth, kBenchHeight, source.BytesPerScanLine(), true);
}

void cls_VideoFile_handler::Benchmark_Deint_Once()
{
    const cDIBSection &source = m_Painter.frame();
    cDIBSection &target = m_Painter.field();
    if (!source.isValid() || source.Width() != target.Width() || source.Height() != target.Height())
        return;
    // Field 1 is passed as 1, other values of m_Field_To_Show as 2.
    platform::image_lib::deinterlaceFrame2(source.DIBSectionBitsPtr(), target.DIBSectionBitsPtr(),
                                           int16_t(target.Width()), int16_t(target.Height()),
                                           int16_t(m_Field_To_Show == 1 ? 1 : 2));
}

void cls_VideoFile_handler::Benchmark_Rotate_Once()
{
    const cDIBSection &source = m_Painter.field();
    cDIBSection &turned = m_Painter.rotateTarget();
    // The turn reads a whole 720 x 576 picture and writes a 576 x 720 one.
    if (!source.isValid() || source.Width() != kBenchWidth || source.Height() != kBenchHeight ||
        turned.Width() != kBenchHeight || turned.Height() != kBenchWidth)
        return;
    platform::image_lib::Rotate90(source.DIBSectionBitsPtr(), turned.DIBSectionBitsPtr(), kBenchWidth,
                                  kBenchHeight, 0);
    m_Painter.rotatedMade();
}

void cls_VideoFile_handler::benchmark_getfile()
{
    constexpr int64_t at = 2880000;
    constexpr int rounds = 20;
    std::vector<uint8_t> buffer(static_cast<size_t>(kDvFrameBytes));
    const auto now = [this] { return benchClock ? benchClock() : int64_t(Mill_Time()); };
    const int64_t start = now();
    // The byte count is clamped to what lies behind the offset: a file of 3000000 bytes gives
    // reads of 120000, one shorter than 2880000 gives reads of 0.
    for (int i = 0; i < rounds; ++i)
        if (File_open())
            m_file.readAt(at, buffer.data(), std::max<int64_t>(0, std::min<int64_t>(kDvFrameBytes, m_file.size() - at)));
    const int64_t elapsed = now() - start;
    message(QStringLiteral("Get time = ") + QString::number(double(elapsed) / rounds));
}
