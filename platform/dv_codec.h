#pragma once
#include <QString>
#include <cstdint>
#include <memory>

// Decompresses one DV frame (IEC 61834 / SMPTE 314M, 120000 or 144000 bytes)
// into 24-bit blue-green-red rows; the DV decoder of libavcodec does the work.
namespace platform {

class DvDecoder {
public:
    DvDecoder();
    ~DvDecoder();
    DvDecoder(const DvDecoder &) = delete;
    DvDecoder &operator=(const DvDecoder &) = delete;

    // Picture size of the frame last decoded (720 x 576 or 720 x 480).
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Decodes the frame into width x height pixels, rows pitch bytes apart,
    // bottom row first when bottomUp. False (errorText() says why) when the
    // bytes are no DV frame or the picture is not the size given.
    bool decode(const uint8_t *frame, int length, uint8_t *pixels, int width, int height, int pitch, bool bottomUp);
    // Reads the picture size without decoding; false for bytes that are no DV frame.
    bool probe(const uint8_t *frame, int length, int &width, int &height);
    QString errorText() const { return m_error; }

private:
    struct Impl;
    bool decodeToFrame(const uint8_t *frame, int length);
    std::unique_ptr<Impl> m_impl;
    int m_width = 0;
    int m_height = 0;
    QString m_error;
};

} // namespace platform
