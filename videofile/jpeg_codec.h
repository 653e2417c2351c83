#pragma once
#include <cstdint>

class cDIBSection;

// Every JPEG compression and decompression of the program, between JPEG
// bytes in memory and a 24-bit bitmap.
namespace mIntelJPEGLibrary {

// Largest picture side the decoder accepts from a JPEG header.
constexpr int32_t kMaxJpegSide = 8192;

// Decodes the JPEG into the bitmap, which is made again at the JPEG's size
// when its size differs. True when the whole image was decoded. Warns
// "Failed to read JPG" when the JPEG header cannot be read (unless quiet).
bool Decode_JPG_to_DIB(cDIBSection &bitmap, const uint8_t *jpeg, int32_t length, bool quiet = false);

// The same decode at the smallest size the library reduces to that is at least minWidth x
// minHeight (for a display showing it smaller still). Quiet: false on any failure.
bool Decode_JPG_to_DIB_AtLeast(cDIBSection &bitmap, const uint8_t *jpeg, int32_t length, int32_t minWidth,
                               int32_t minHeight);

// Encodes the bitmap at quality (0-100) into buffer; size is the capacity on
// entry and the JPEG length on return. Never writes more than the capacity.
// Raises KxvError 26001 on any failure (a JPEG too large for the capacity
// included), leaving size unchanged.
bool Encode_DIB_to_JPG(const cDIBSection &bitmap, uint8_t *buffer, int32_t &size, int16_t quality);

constexpr int kEncodeError = 26001;

} // namespace mIntelJPEGLibrary
