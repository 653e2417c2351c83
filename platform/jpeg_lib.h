#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>

// The JPEG library: whole-image reads and writes between JPEG bytes in memory
// and 24-bit blue-green-red pixel rows. Calls return 0 on success, otherwise
// a nonzero library code whose text errorText() gives.
namespace platform {

class JpegLib {
public:
    JpegLib() = default;
    ~JpegLib();
    JpegLib(const JpegLib &) = delete;
    JpegLib &operator=(const JpegLib &) = delete;

    // Prepares the library; cheap after the first call.
    int init();
    // Releases what init() took.
    void free();

    struct Params {
        int width = 0;
        int height = 0;
        int channels = 0; // 1 for a grey JPEG, 3 otherwise
    };

    // Reads the image parameters from the JPEG header.
    int readParams(const uint8_t *jpeg, size_t length, Params &out);

    // The smallest size the library decodes a width x height image to (it reduces by fixed
    // factors while decoding) that is still at least minWidth x minHeight; the image's own size
    // when none smaller is.
    static void reducedSize(int width, int height, int minWidth, int minHeight, int &outWidth, int &outHeight);

    // Decodes the whole image into rows of the given pitch (bytes per row),
    // bottom row first when bottomUp. The pixel size must be the JPEG's, or one reducedSize
    // gives for it.
    int readImage(const uint8_t *jpeg, size_t length, uint8_t *pixels, int width, int height, int pitch,
                  bool bottomUp);

    // Encodes rows (pitch bytes apart, bottom row first when bottomUp) at a
    // quality of 0 to 100 into out. Never writes more than capacity bytes; an
    // image that does not fit fails. written receives the JPEG length.
    int writeImage(const uint8_t *pixels, int width, int height, int pitch, bool bottomUp, int quality,
                   uint8_t *out, size_t capacity, size_t &written);

    QString errorText() const { return m_error; }

private:
    void remakeDecoder();
    void remakeEncoder();

    void *m_decoder = nullptr;
    void *m_encoder = nullptr;
    uint8_t *m_scratch = nullptr; // encoder output when the caller's buffer is smaller than the worst case
    size_t m_scratchSize = 0;
    QString m_error;
};

// The library instance of the calling thread, initialised on first use.
JpegLib &jpegLib();

} // namespace platform
