#include "capture/class_jpg_bench.h"

#include "common/globals.h"
#include "common/time_text.h"
#include "platform/clock.h"
#include "videofile/jpeg_codec.h"

int16_t Class_JPG_Bench::JPG_Bench(int16_t width, int16_t height)
{
    m_bitmap.Create(width, height); // black: nothing is drawn into it
    std::vector<uint8_t> buffer(static_cast<size_t>(kBufferBytes));
    const uint32_t t0 = platform::timeGetTime();
    for (int i = 0; i < kCompressions; ++i) {
        int32_t size = kBufferBytes;
        mIntelJPEGLibrary::Encode_DIB_to_JPG(m_bitmap, buffer.data(), size, kQuality);
    }
    const uint32_t t1 = platform::timeGetTime();
    const int32_t elapsed = platform::elapsedMs(t0, t1);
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
        lines << QStringLiteral("%1*%2 =  %3ms").arg(s[0]).arg(s[1]).arg(ms);
    }
    lines << QStringLiteral("---Report end---");
    return lines.join(QStringLiteral("\r\n"));
}
