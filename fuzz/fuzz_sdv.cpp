// Opens arbitrary bytes as an SDV recording and reads its frame groups.
#include "fuzz/legacy_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir &dir = legacy_fuzz::setUp("fuzz_sdv");
    legacy_fuzz::openAndRead(dir.filePath(QStringLiteral("input.sdv")), data, size, 21974 + 2 * 144000);
    return 0;
}
