/*
 * Times a run of JPEG compressions of one black picture and builds a text report from such runs
 * over a fixed list of sizes. Each run recreates the shared bitmap and overwrites m_last, so
 * Last_Result tells only of the latest size. A failure travels as kFailed, which the report turns
 * into the error text.
 */
#include "capture/class_jpg_bench.h"

#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/time_text.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "videofile/jpeg_codec.h"

namespace {
const QString kCompressionFailed = QStringLiteral("JPEG comp error!");
}

void Class_JPG_Bench::setEncoder(Encoder encoder) { m_encoder = std::move(encoder); }

int16_t Class_JPG_Bench::JPG_Bench(int16_t width, int16_t height)
{
    m_bitmap.Create(width, height); // black: nothing is drawn into it
    std::vector<uint8_t> buffer(static_cast<size_t>(kBufferBytes));
    // Either branch yields a temporary, a copy when an encoder is set, and the const reference
    // keeps it alive until the return.
    const Encoder &encode = m_encoder ? m_encoder : Encoder(mIntelJPEGLibrary::Encode_DIB_to_JPG);
    bool failed = false;
    const uint32_t t0 = platform::timeGetTime();
    for (int i = 0; i < kCompressions && !failed; ++i) {
        // Passed by reference and open to change by the encoder, so each pass starts again from
        // the full buffer length.
        int32_t size = kBufferBytes;
        try {
            failed = !encode(m_bitmap, buffer.data(), size, kQuality);
        } catch (const KxvError &) {
            failed = true;
        }
    }
    const uint32_t t1 = platform::timeGetTime();
    if (failed) {
        // Told after the clock is read; the time of a run with a failure is no figure.
        platform::dialogs().messageBox(kCompressionFailed, platform::vbOKOnly);
        m_last = kFailed;
        return m_last;
    }
    const int32_t elapsed = platform::elapsedMs(t0, t1);
    // Integer division drops the remainder: 27 ms gives 2. Clamping at 0 keeps a negative span
    // from being read as kFailed.
    m_last = int16_t(std::max<int32_t>(0, elapsed) / kCompressions);
    return m_last;
}

QString Build_JPEG_Bench_Report(Class_JPG_Bench& bench)
{
    static constexpr int16_t kSizes[][2] = {{332, 880}, {332, 1080}, {440, 1080}, {660, 1080}};
    QStringList lines;
    lines << QStringLiteral("JPG compression benchmark at: ") + General_Now_Text();
    lines << QStringLiteral("Computer name = ") + globals::g_Computer_Name;
    lines << QStringLiteral("CPU info: ") + globals::g_CPU_Info + QLatin1Char(' ');
    lines << QString();
    for (const auto& s : kSizes) {
        const int16_t ms = bench.JPG_Bench(s[0], s[1]);
        const QString figure = ms == Class_JPG_Bench::kFailed ? kCompressionFailed : QString::number(ms) + QStringLiteral("ms");
        lines << QStringLiteral("%1*%2 =  %3").arg(s[0]).arg(s[1]).arg(figure);
    }
    lines << QStringLiteral("---Report end---");
    return lines.join(QStringLiteral("\r\n"));
}
