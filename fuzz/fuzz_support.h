#pragma once
// What every fuzz target sets up once: an offscreen application, dialogs that answer at once and
// keep nothing, trapped errors sent to a sink instead of the report window, and a scratch folder
// that is also the data folder.
#include "common/error_handler.h"
#include "common/globals.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Cancels every question; nothing is recorded, so memory stays flat over millions of inputs.
class SilentDialogs : public platform::Dialogs {
protected:
    int askMessageBox(const QString &, int style, const QString &) override { return platform::msgBoxCancelAnswer(style); }
    QString askInput(const QString &, const QString &, const QString &) override { return {}; }
    QString askOpenFile(const QString &, const QString &, const QString &) override { return {}; }
    QString askSaveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString askFolder(const QString &, const QString &) override { return {}; }
};

// Sets everything up on the first call; returns the scratch folder.
inline const QTemporaryDir &setUp()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv); // pictures of damaged frames are drawn with a font
    }();
    static QTemporaryDir *dir = [] {
        platform::setDialogs(new SilentDialogs);
        error_handler::setReportSink([](const QString &, int, const QString &) {});
        error_handler::setDevelopmentStop([](const QString &) {});
        globals::g_Compiled = true;
        return new QTemporaryDir;
    }();
    (void)app;
    globals::g_Data_Folder = dir->path();
    return *dir;
}

// The input as a file in the scratch folder; empty when it could not be written.
inline QString writeInput(const QString &fileName, const uint8_t *data, size_t size)
{
    const QString path = setUp().filePath(fileName);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

} // namespace fuzz
