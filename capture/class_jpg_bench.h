#pragma once
// Measures how long one JPEG compression of a picture of a given size takes here.
#include "videofile/cdibsection.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class Class_JPG_Bench {
public:
    static constexpr int kCompressions = 10;
    static constexpr int16_t kQuality = 80;
    static constexpr int32_t kBufferBytes = 100000;
    // JPG_Bench's result when a compression failed: the measurement has no figure.
    static constexpr int16_t kFailed = -1;

    // The compression measured; mIntelJPEGLibrary::Encode_DIB_to_JPG unless replaced (a test's
    // failing encoder). It raises KxvError on a failure.
    using Encoder = std::function<bool(const cDIBSection &bitmap, uint8_t *buffer, int32_t &size, int16_t quality)>;
    void setEncoder(Encoder encoder);

    // Milliseconds per compression (whole, rounded down) of a black width x height picture at
    // quality 80. A failed compression shows "JPEG comp error!" once the clock is read, and the
    // measurement gives kFailed: a failed run is no timing.
    int16_t JPG_Bench(int16_t width, int16_t height);
    int16_t Last_Result() const { return m_last; }

private:
    cDIBSection m_bitmap;
    Encoder m_encoder;
    int16_t m_last = 0;
};

// The benchmark report: title with date and time, computer name, CPU, an empty line,
// one line per picture size ("332*880 =  2ms", or "332*880 =  JPEG comp error!" for a size
// whose compression failed) and "---Report end---", lines joined by CR LF.
QString Build_JPEG_Bench_Report(Class_JPG_Bench& bench);
