#pragma once
// Measures how long one JPEG compression of a picture of a given size takes here.
#include "videofile/cdibsection.h"

#include <QString>
#include <cstdint>
#include <vector>

class Class_JPG_Bench {
public:
    static constexpr int kCompressions = 10;
    static constexpr int16_t kQuality = 80;
    static constexpr int32_t kBufferBytes = 100000;

    // Milliseconds per compression (whole, rounded down) of a black width x height
    // picture at quality 80. A failure of the encoder reaches the caller (KxvError).
    int16_t JPG_Bench(int16_t width, int16_t height);
    int16_t Last_Result() const { return m_last; }

private:
    cDIBSection m_bitmap;
    int16_t m_last = 0;
};

// The benchmark report: title with date and time, computer name, CPU, an empty line,
// one line per picture size ("332*880 =  2ms") and "---Report end---", lines joined by CR LF.
QString Build_JPEG_Bench_Report(Class_JPG_Bench& bench);
