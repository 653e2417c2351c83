/*
 * Gathers separate helpers: file association, a newest-first file list, a software version test,
 * an XML check and window pictures. They share no state. The file list relies on the bubble sort
 * here, and Capture_Form_Picture on Capture_Window_Picture. Several helpers tell the operator
 * about a failure themselves, so callers need not show a second message.
 */
#include "app/file_list_routines.h"

#include "common/error_handler.h"
#include "common/file_folder_helpers.h"
#include "common/time_text.h"
#include "app/initialization.h"
#include "platform/dialogs.h"
#include "platform/xml_dom.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

file_association::Result File_Commands::Create_File_Association(const QString &extension, const QString &programPath,
                                                 const QString &fileType, const QString &description,
                                                 const QString &iconPath)
{
    return file_association::associate({extension, fileType, description, programPath, iconPath});
}

bool Associate_File_Extension()
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QString icon = folder + QStringLiteral("/Strivela_free.ico");
    // An icon file that is missing is passed as an empty path.
    const auto result = Create_File_Association(QStringLiteral(".kx3"), QCoreApplication::applicationFilePath(),
                                                QStringLiteral("kx3_ext"), QStringLiteral("Strivela data file"),
                                                QFileInfo::exists(icon) ? icon : QString());
    if (result.ok)
        platform::dialogs().messageBox(QStringLiteral("Associated the file extension .kx3 with this application!"));
    else
        platform::dialogs().messageBox(
            QStringLiteral("The file extension .kx3 could not be associated with this application: ") + result.error,
            platform::vbOKOnly | platform::vbExclamation);
    return result.ok;
}

// Puts the modification time, always 19 characters, in front of each file name, so sorting the
// texts also sorts by time. Callers get stamp and name joined without a separator. Only the
// lower-case suffix "kx2" matches, and a file of exactly 1048576 bytes is left out.
QStringList fso_Youngest_files(const QString &folderPath)
{
    try {
        if (folderPath.isEmpty() || !FolderExists(folderPath))
            return {};
        const QFileInfoList files = QDir(folderPath).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        if (files.isEmpty())
            return {};
        QStringList list;
        for (const QFileInfo &file : files) {
            if (file.suffix() == QStringLiteral("kx2") && file.size() > 1048576)
                list << file.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + file.fileName();
        }
        // Pads the list to the number of files in the folder: 5 files with 2 matches give 3 empty
        // texts, which the descending sort moves to the end.
        while (list.size() < files.size())
            list << QString();
        BubbleSort_Descending(list);
        return list;
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 1, QStringLiteral("fso_Youngest_files of Module fso_functions"));
        return {};
    }
}

// Each pass carries the smallest remaining text to the end, so the next pass can stop one place
// earlier; a pass without a swap ends the work. From a, c, b the first pass makes c, b, a. For a
// list of 0 or 1 entries upper is negative and the loop is skipped.
void Module_Bubblesort::BubbleSort_Descending(QStringList &list)
{
    qsizetype upper = list.size() - 2;
    bool swapped = true;
    while (swapped && upper >= 0) {
        swapped = false;
        for (qsizetype i = 0; i <= upper; ++i) {
            if (QString::compare(list[i], list[i + 1], Qt::CaseSensitive) < 0) {
                list.swapItemsAt(i, i + 1);
                swapped = true;
            }
        }
        --upper;
    }
}

bool Module_testfor_software::Test_for_software(const QString &softwareName)
{
    // Only "Phidget" can be tested; another name gives nullopt and is reported as a failure.
    const std::optional<QString> version =
        softwareName == QStringLiteral("Phidget") ? initialization::controlBoxLibraryVersion() : std::nullopt;
    if (!version) {
        platform::dialogs().messageBox(QStringLiteral("Test for software ") + softwareName + QStringLiteral(" fail!"));
        return false;
    }
    Do_Sleep(250, true);
    // The number may stand anywhere in the version text.
    if (!version->contains(QStringLiteral("2.1.8"))) {
        platform::dialogs().messageBox(QStringLiteral("This version of Strivela needs Phidget version 2.1.8\r\n"
                                                      "The found version is: ") +
                                       *version);
        return false;
    }
    return true;
}

bool Module_Validate_XML::Validate_XML_string(const QString &xmlText)
{
    platform::xml::Document document;
    if (document.loadText(xmlText))
        return true;
    const auto &error = document.parseError();
    platform::dialogs().messageBox(QStringLiteral("Sub Validate_XML_string failed! reason = ") + error.reason +
                                   QStringLiteral(" line = ") + QString::number(error.linePos) +
                                   QStringLiteral(" srctext = ") + error.srcText);
    return false;
}

// Takes its size from the frame of the top-level window, even when a child widget is passed.
QPixmap Module_capture::Capture_Form_Picture(QWidget *window)
{
    if (!window)
        return {};
    const QWidget *top = window->window();
    const QRect frame = top->frameGeometry();
    return Capture_Window_Picture(window, false, 0, 0, frame.width(), frame.height());
}

QPixmap Module_capture::Capture_Window_Picture(QWidget *window, bool clientArea, int left, int top, int width, int height)
{
    if (!window || width <= 0 || height <= 0)
        return {};
    // Without a window manager's frame to copy, the frame part is the window itself.
    (void)clientArea;
    // The rectangle is relative to the widget, not the screen. grab() has the widget paint itself,
    // so windows lying over it do not appear in the picture.
    return window->grab(QRect(left, top, width, height));
}

void Module_callback::Empty_Hook() {}
