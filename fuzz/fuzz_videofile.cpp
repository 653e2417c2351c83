// Opens arbitrary bytes as a recording and reads every frame and field of it.
#include "app/common/error_handler.h"
#include "app/common/globals.h"
#include "app/common/kxv_error.h"
#include "platform/dialogs.h"
#include "videofile/cls_videofile_handler.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// The font library keeps its caches for the life of the process (the
// corrupted-frame text is drawn with a font); that is not a leak of ours.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_videofile";
    static char *argv[] = {name, nullptr};
    // Error reports open a window: widgets need a QApplication.
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    static platform::ScriptedDialogs *dialogs = [] {
        auto *d = new platform::ScriptedDialogs;
        platform::setDialogs(d);
        error_handler::setDevelopmentStop([](const QString &) {});
        return d;
    }();
    static QTemporaryDir dir;
    (void)app;
    (void)dialogs;
    globals::g_Data_Folder = dir.path();
    const QString path = dir.filePath(QStringLiteral("input.kx3"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    cls_VideoFile_handler file;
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
