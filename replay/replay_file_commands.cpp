// The replay window's commands on files: renaming, deleting and copying recordings, and
// renaming the settings file.
#include "replay/frm_kanot_2.h"

#include "common/file_folder_helpers.h"
#include "common/globals.h"
#include "common/menu_helpers.h"
#include "common/time_text.h"
#include "platform/argument_paths.h"
#include "platform/dialogs.h"
#include "replay/file_commands.h"
#include "videofile/program_video_file.h"
#include "videofile/cls_videofile_handler.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <filesystem>
#include <system_error>

namespace {
namespace fs = std::filesystem;

// Error numbers the error handler reports for refused file operations.
constexpr int kBadFileName = 52;
// Thrown before a rename when the new name is taken; std::filesystem::rename would otherwise
// replace a file of that name without asking.
constexpr int kFileExists = 58;
// Thrown when the system refuses a rename or a delete. The text joins the system's message and the
// path, as in "Permission denied (/heats/a.kx3)".
constexpr int kPathAccess = 75;

// The file's own bytes: a recording named on the command line may have a name that is no text.
fs::path fsPath(const QString &path) { return fs::path(platform::nativePath(path).toStdString()); }

// The new name in the folder of the file itself.
fs::path renamedPath(const QString &oldname, const QString &target)
{
    // The folder is cut from the old path as raw bytes, so a folder name that is no text survives,
    // and target gives just its file name. With "/data/a.kx3" and "/data/b.kx3" the last slash is
    // at 5, left(6) gives "/data/", and the result is "/data/b.kx3".
    const QByteArray old = platform::nativePath(oldname);
    const qsizetype slash = old.lastIndexOf('/');
    // Without a slash lastIndexOf gives -1 and the folder stays empty, so the new name is relative
    // to the working directory, just as the old one was.
    const QByteArray folder = slash >= 0 ? old.left(slash + 1) : QByteArray();
    return fs::path((folder + QFile::encodeName(QFileInfo(target).fileName())).toStdString());
}

// symlink_status looks at the link itself, so a link whose target is gone still counts as an
// existing name. The error_code overload keeps a failed lookup from throwing a filesystem error; a
// missing path gives false.
bool exists(const QString &path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(fsPath(path), ec));
}

void message(const QString &text) { platform::dialogs().messageBox(text, platform::vbOKOnly); }
} // namespace

void Frm_kanot_2::buildFileCommandMenus()
{
    auto add = [this](QMenu *menu, const QString &name, const QString &text, auto handler) {
        return addMenuItem(menu, this, name, text, handler, QKeySequence{});
    };
    add(m_menu_debug, QStringLiteral("item_test_copy"), QStringLiteral("Test Copy"), [this] { item_test_copy_Click(); });
    add(m_menu_debug, QStringLiteral("item_rename_file"), QStringLiteral("Rename File"),
        [this] { item_rename_file_Click(); });
    add(m_menu_specials, QStringLiteral("item_rename_ini"), QStringLiteral("Rename ini file"), [] {
        Run_Trapped("item_rename_ini_Click of Form frm_kanot_2", [] {
            const QString from = globals::g_INI_Path;
            const QString to = file_commands::iniRenameTarget(from);
            if (exists(to))
                throw KxvError(kFileExists, QStringLiteral("File already exists: ") + to);
            std::error_code ec;
            fs::rename(fsPath(from), fsPath(to), ec);
            if (ec)
                throw KxvError(kPathAccess, QString::fromStdString(ec.message()) + QStringLiteral(" (") + from +
                                                QLatin1Char(')'));
        });
    });
    add(m_menu_specials, QStringLiteral("item_Delete_File"), QStringLiteral("Delete file"), [this] {
        Run_Trapped("item_Delete_File_Click of Form frm_kanot_2", [this] {
            // The name is copied before the recording is closed, so the steps after the close do
            // not depend on what the player then reports.
            const QString path = obj_KX3_Player().File_name();
            if (path.isEmpty())
                return;
            if (platform::dialogs().messageBox(QStringLiteral("Delete this recording?\r\n") + path,
                                               platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2,
                                               QStringLiteral("Delete file")) != platform::vbYes)
                return;
            // Closed first: the file is never deleted under an open recording.
            if (QAction *close = findChild<QAction *>(QStringLiteral("item_close")))
                close->trigger();
            if (!exists(path))
                return; // a missing file is ignored
            std::error_code ec;
            // Write permission is added first for a recording marked read-only. A failure here is
            // not reported by itself, since fs::remove sets ec anew.
            fs::permissions(fsPath(path), fs::perms::owner_write, fs::perm_options::add, ec);
            // fs::remove also returns false when the file is already gone, with ec clear; testing
            // both means that a vanished file raises no error.
            if (!fs::remove(fsPath(path), ec) && ec)
                throw KxvError(kPathAccess, QString::fromStdString(ec.message()) + QStringLiteral(" (") + path +
                                                QLatin1Char(')'));
        });
    });
}

void Frm_kanot_2::item_rename_file_Click()
{
    // The recording is closed on the object only: the window keeps showing what it showed.
    cls_VideoFile_handler &player = obj_KX3_Player();
    if (!player.File_open())
        return; // nothing to rename
    player.Close_File();
    // A closed object must not write its header back to the old name (it would create a stub there).
    player.setFile_name({});
    // The window's own copy of the name is used because the player's name has just been emptied.
    rename_file(m_currentFileName);
}

void Frm_kanot_2::item_test_copy_Click() { File_Copy(); }

// Asks for a new name and renames the file inside its folder. A missing file, a refused name, a
// taken name and a failed rename leave through KxvError inside Run_Trapped; an empty answer ends
// quietly with nothing changed.
void Frm_kanot_2::rename_file(const QString &oldname)
{
    Run_Trapped("rename_file of Form frm_kanot_2", [&] {
        if (oldname.isEmpty() || !exists(oldname))
            throw KxvError(kxv_err::FileNotFound, QStringLiteral("File not found: ") + oldname);
        const QString answer = platform::dialogs().inputBox(QStringLiteral("New filename?"),
                                                            QStringLiteral("Name change"),
                                                            QFileInfo(oldname).fileName());
        if (answer.isEmpty())
            return;
        const file_commands::RenamePlan plan = file_commands::renameTarget(oldname, answer);
        if (!plan.refusal.isEmpty())
            throw KxvError(kBadFileName, plan.refusal);
        const fs::path target = renamedPath(oldname, plan.target);
        std::error_code exists_ec;
        // Tested on the byte path itself and not through exists(), which takes a QString and would
        // convert the name again.
        if (fs::exists(fs::symlink_status(target, exists_ec)))
            throw KxvError(kFileExists, QStringLiteral("File already exists: ") + plan.target);
        std::error_code ec;
        fs::rename(fsPath(oldname), target, ec);
        if (ec)
            throw KxvError(kPathAccess, QString::fromStdString(ec.message()) + QStringLiteral(" (") + oldname +
                                            QLatin1Char(')'));
    });
}

void Frm_kanot_2::File_Copy()
{
    Run_Trapped("File_Copy of Form frm_kanot_2", [] {
        const QString folder = file_commands::g_Copy_Destination_Folder;
        if (folder.isEmpty() || !FolderExists(folder)) {
            message(QStringLiteral("Can't find destination folder for file copy!"));
            return;
        }
        const QString source = globals::g_Last_Captured_File;
        const QString target = file_commands::copyTarget(folder, source);
        std::error_code ec;
        // An empty source skips the copy through the short circuit and ends in "Copy Failed" like
        // a refused copy. overwrite_existing lets the command be repeated with the same target.
        const bool copied = !source.isEmpty() &&
                            fs::copy_file(fsPath(source), fsPath(target), fs::copy_options::overwrite_existing, ec) &&
                            !ec;
        if (!copied)
            message(QStringLiteral("Copy Failed"));
        Do_Sleep(2000, false);
    });
}
