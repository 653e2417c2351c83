/*
 * Moves pictures between JPEG bytes in memory and a cDIBSection through the library object that
 * platform::jpegLib() returns. Each entry point calls init first; the decoders then read the
 * header, check the sides, fit the bitmap to the size and only then decode straight into its pixel
 * memory. Failures are reported differently: the decoders return false, with message boxes only
 * from the plain decode, while the encoder throws KxvError.
 */
#include "videofile/jpeg_codec.h"

#include "common/kxv_error.h"
#include "platform/dialogs.h"
#include "platform/jpeg_lib.h"
#include "videofile/cdibsection.h"

#include <QCoreApplication>


namespace mIntelJPEGLibrary {

namespace {
void warn(const QString &text)
{
    platform::dialogs().messageBox(text, platform::vbOKOnly | platform::vbExclamation, QString());
}

// The encoder's errors name the program and this module as their source.
KxvError encodeError(const QString &description)
{
    return KxvError(kEncodeError, description, QCoreApplication::applicationName() + QStringLiteral(".mIntelJPEGLibrary"));
}
} // namespace

bool Decode_JPG_to_DIB(cDIBSection &bitmap, const uint8_t *jpeg, int32_t length, bool quiet)
{
    platform::JpegLib &lib = platform::jpegLib();
    if (const int k = lib.init(); k != 0) {
        if (!quiet)
            warn(QStringLiteral("Failed to initialise the IJL library: ") + QString::number(k));
        return false;
    }
    platform::JpegLib::Params params;
    // The sign test must come first: a negative length cast to size_t would become a huge byte
    // count.
    if (length <= 0 || lib.readParams(jpeg, size_t(length), params) != 0) {
        if (!quiet)
            warn(QStringLiteral("Failed to read JPG"));
        return false;
    }
    // Checked before Create, so a header cannot demand an enormous bitmap: 8192 x 8192 at 3 bytes
    // a pixel is already about 201 MB. This refusal shows no message, even when quiet is false.
    if (params.width <= 0 || params.height <= 0 || params.width > kMaxJpegSide || params.height > kMaxJpegSide)
        return false;
    // Made again only when the size changes: every decoded pixel is overwritten anyway.
    if (!bitmap.isValid() || bitmap.Width() != params.width || bitmap.Height() != params.height) {
        if (!bitmap.Create(params.width, params.height))
            return false;
    }
    // By now the bitmap may have been made again, so a false from here does not mean the earlier
    // picture is still there.
    return lib.readImage(jpeg, size_t(length), bitmap.DIBSectionBitsPtr(), params.width, params.height,
                         bitmap.BytesPerScanLine(), true) == 0;
}

bool Decode_JPG_to_DIB_AtLeast(cDIBSection &bitmap, const uint8_t *jpeg, int32_t length, int32_t minWidth,
                               int32_t minHeight)
{
    platform::JpegLib &lib = platform::jpegLib();
    platform::JpegLib::Params params;
    if (lib.init() != 0 || length <= 0 || lib.readParams(jpeg, size_t(length), params) != 0)
        return false;
    if (params.width <= 0 || params.height <= 0 || params.width > kMaxJpegSide || params.height > kMaxJpegSide)
        return false;
    int width = 0, height = 0;
    // Sets width and height to the reduced size; the bitmap and readImage must both use these, not
    // the header's.
    platform::JpegLib::reducedSize(params.width, params.height, minWidth, minHeight, width, height);
    if (!bitmap.isValid() || bitmap.Width() != width || bitmap.Height() != height) {
        if (!bitmap.Create(width, height))
            return false;
    }
    return lib.readImage(jpeg, size_t(length), bitmap.DIBSectionBitsPtr(), width, height, bitmap.BytesPerScanLine(),
                         true) == 0;
}

bool Encode_DIB_to_JPG(const cDIBSection &bitmap, uint8_t *buffer, int32_t &size, int16_t quality)
{
    platform::JpegLib &lib = platform::jpegLib();
    if (const int k = lib.init(); k != 0)
        throw encodeError(QStringLiteral("Failed to initialise the IJL library: ") + QString::number(k));
    size_t written = 0;
    // An invalid bitmap or a capacity of 0 or less skips the library and yields 2, which takes the
    // same throw as a library error.
    const int e = (bitmap.isValid() && size > 0)
                      ? lib.writeImage(bitmap.DIBSectionBitsPtr(), bitmap.Width(), bitmap.Height(),
                                       bitmap.BytesPerScanLine(), true, quality, buffer, size_t(size), written)
                      : 2;
    if (e != 0)
        throw encodeError(QStringLiteral("Failed to save to JPG ") + QString::number(e));
    // Reached only on success, so a throw leaves the caller's capacity intact.
    size = int32_t(written);
    return true;
}

} // namespace mIntelJPEGLibrary
