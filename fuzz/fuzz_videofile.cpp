// Opens arbitrary bytes as a recording and reads every frame and field of it.
#include "common/kxv_error.h"
#include "fuzz/fuzz_support.h"
#include "videofile/cls_videofile_handler.h"

#include <cstddef>
#include <cstdint>

// The font library keeps its caches for the life of the process (the
// corrupted-frame text is drawn with a font); that is not a leak of ours.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::writeInput(QStringLiteral("input.kx3"), data, size);
    if (path.isEmpty())
        return 0;
    // One long-lived object, as the replay window keeps: its picture buffers are made once, so
    // an input costs its own work only.
    static cls_VideoFile_handler &file = *new cls_VideoFile_handler;
    file.setFile_name(path);
    file.Open_RGB_File();
    if (file.File_open()) {
        const int32_t frames = file.num_Frames() < 8 ? file.num_Frames() : 8;
        for (int32_t field = 0; field <= 2 * frames + 1; ++field)
            file.Prepare_Field(field);
        file.Read_RGB_sample(0, true);
        try {
            file.KX3_Properties();
        } catch (const KxvError &) {
            // a missing or malformed header value: a clear error, as for any caller
        }
        file.Close_File_clean();
    }
    try {
        file.Analyze_Sample_Length(path);
    } catch (const KxvError &) {
    }
    return 0;
}
