#pragma once
// Shared set-up of the older-recording fuzz targets: a QApplication for the
// error windows, dialogs that answer at once and keep nothing (so memory stays
// flat and every input can be checked for leaks), a data folder for the logs.
#include "common/error_handler.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "fuzz/fuzz_support.h"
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

namespace legacy_fuzz {

inline QTemporaryDir &setUp(const char *program)
{
    static int argc = 1;
    static char name[64];
    static char *argv[] = {name, nullptr};
    static QTemporaryDir *dir = [&] {
        qstrncpy(name, program, sizeof name);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        platform::setDialogs(new fuzz::SilentDialogs);
        error_handler::setReportSink([](const QString &, int, const QString &) {});
        error_handler::setDevelopmentStop([](const QString &) {});
        return new QTemporaryDir;
    }();
    globals::g_Data_Folder = dir->path();
    return *dir;
}

// Writes the input, followed by `padding` zero bytes (a hole) so that frame reads can reach
// their data, opens it under the suffix and reads every frame and field.
inline void openAndRead(const QString &path, const uint8_t *data, size_t size, qint64 padding)
{
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
        // Extending the file leaves a hole that reads back as zeros and costs no write.
        if (!f.resize(qint64(size) + padding))
            return;
    }
    // One object for the process: its DV decoder is set up once, and every open starts afresh.
    static cls_VideoFile_handler &file = *new cls_VideoFile_handler;
    if (!file.Open_File(path))
        return;
    const int32_t frames = file.num_Frames() < 3 ? file.num_Frames() : 3;
    for (int32_t field = 0; field <= 2 * frames + 1; ++field)
        file.Prepare_Field(field);
    for (int16_t s = 0; s <= file.Num_Video_streams() + 1; ++s)
        file.Read_Frame(1, s);
    file.Set_Multi_Stream_Size();
    try {
        file.Property_String();
    } catch (const KxvError &) {
        // a missing header value: a clear error, as for any caller
    }
    file.Synch_time(1234.f);
    file.Synch_percentage(50);
    file.Close_File();
}

} // namespace legacy_fuzz
