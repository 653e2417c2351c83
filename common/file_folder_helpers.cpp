/*
 * Answers simple questions about files and folders, deletes files, and tells the failures of such
 * helpers. Failures take three ways: a message box, the error handler, or g_Fault_Flag, which is
 * only ever set here, so the caller has to clear it.
 */
#include "common/file_folder_helpers.h"

#include "common/error_handler.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "platform/data_dir.h"
#include "platform/dialogs.h"

#include <QFile>
#include <QFileInfo>

QString Helper_Error_Text(const QString &prefix, const std::exception &error)
{
    // A KxvError 53 gives prefix + "53 File not found"; any other exception gives prefix + "0 "
    // and its what() text.
    if (const auto *kxv = dynamic_cast<const KxvError *>(&error))
        return prefix + QString::number(kxv->number()) + QLatin1Char(' ') + kxv->description();
    return prefix + QStringLiteral("0 ") + QString::fromLocal8Bit(error.what());
}

void Report_Empty_Collection_Error(int line)
{
    globals::g_Fault_Flag = true;
    platform::dialogs().messageBox(QStringLiteral("Empty_Collection error ") + QString::number(line), platform::vbOKOnly);
}

bool FileExists(const QString &path)
{
    try {
        const QFileInfo info(path);
        return info.exists() && !info.isDir();
    } catch (const std::exception &e) {
        platform::dialogs().messageBox(Helper_Error_Text(QStringLiteral("FileExists error! "), e), platform::vbOKOnly);
        return false;
    }
}

bool FolderExists(const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

void Kill_File(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows a link to its target, so a link whose target is gone needs the second test,
    // or it would be left undeleted.
    if (!info.exists() && !info.isSymLink())
        return; // file not found is ignored
    QFile file(path);
    // Forced: a read-only file is deleted too.
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    if (!file.remove())
        KXV_Error_Handler(file.errorString() + QStringLiteral(" (") + path + QLatin1Char(')'), 75, 1,
                          QStringLiteral("Kill_File of Module Module_dependant"));
}

namespace Module_AppUserData {
QString Get_Local_AppData_Folder()
{
    QString error;
    return platform::dataDir(&error);
}
} // namespace Module_AppUserData

void Verify_DV_Frame_Header(const uint8_t *buffer)
{
    // The null test must come first; a buffer that is not null needs at least two readable bytes.
    if (buffer == nullptr || buffer[0] != 0x1F || buffer[1] != 0x07)
        globals::g_Fault_Flag = true;
}
