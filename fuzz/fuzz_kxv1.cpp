// Opens arbitrary bytes as a KXV1 recording (.kx1) and reads its frames.
#include "fuzz/legacy_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir &dir = legacy_fuzz::setUp("fuzz_kxv1");
    legacy_fuzz::openAndRead(dir.filePath(QStringLiteral("input.kx1")), data, size, 2 * 144000);
    return 0;
}
