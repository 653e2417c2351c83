#pragma once
// What the benchmarks measure against: the plain TurboJPEG decode of the same bytes, and the
// names of the three recording kinds they use.
#include <QByteArray>

#include <cstdint>
#include <turbojpeg.h>
#include <vector>

namespace bench {

// 0: 1920x1080, 1: 440x1080 recorded turned, 2: 1080x440 recorded turned.
inline const char *kindName(int kind)
{
    static const char *names[] = {"1920x1080", "440x1080_turned", "1080x440_turned"};
    return names[kind];
}

// tjDecompress2 of a JPEG into a bottom-up 24-bit bitmap of its size.
class PlainDecode {
public:
    PlainDecode() : m_tj(tjInitDecompress()) {}
    ~PlainDecode() { tjDestroy(m_tj); }
    PlainDecode(const PlainDecode &) = delete;
    PlainDecode &operator=(const PlainDecode &) = delete;
    void operator()(const QByteArray &jpeg)
    {
        int w = 0, h = 0, sub = 0, cs = 0;
        const auto *bytes = reinterpret_cast<const unsigned char *>(jpeg.constData());
        tjDecompressHeader3(m_tj, bytes, jpeg.size(), &w, &h, &sub, &cs);
        const int pitch = (w * 3 + 3) & ~3;
        if (m_pixels.size() < size_t(pitch) * h)
            m_pixels.resize(size_t(pitch) * h);
        tjDecompress2(m_tj, bytes, jpeg.size(), m_pixels.data(), w, pitch, h, TJPF_BGR, TJFLAG_BOTTOMUP);
    }

private:
    tjhandle m_tj;
    std::vector<uint8_t> m_pixels;
};

} // namespace bench
