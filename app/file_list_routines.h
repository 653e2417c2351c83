#pragma once
// Small routines with one job each: the recording file type association, the newest large
// recordings of a folder, the control-box library test, the XML well-formedness check and the
// picture of a window.
#include "app/registry_access.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

class QWidget;

// Registers the file type for this user (see file_association::associate); no message.
namespace File_Commands {
file_association::Result Create_File_Association(const QString &extension, const QString &programPath,
                                                 const QString &fileType, const QString &description,
                                                 const QString &iconPath);
}
using File_Commands::Create_File_Association;
// ".kx3" with this program, as "kx3_ext" "Strivela data file"; tells the operator the real
// outcome and returns it.
bool Associate_File_Extension();

// "yyyy-mm-dd hh:nn:ss" + name of every ".kx2" file (suffix case counts) above 1,048,576 bytes,
// newest first, then one empty entry per other file; empty for a missing or empty folder.
QStringList fso_Youngest_files(const QString &folderPath);
// Sorts by character code, largest first.
namespace Module_Bubblesort {
void BubbleSort_Descending(QStringList &list);
}
using Module_Bubblesort::BubbleSort_Descending;

// "Phidget": true when the control-box library is there and of version 2.1.8; any other name,
// a missing library or another version is reported and gives false.
namespace Module_testfor_software {
bool Test_for_software(const QString &softwareName);
}
using Module_testfor_software::Test_for_software;

// Shows the parser's reason, column and line text when the text is not well-formed XML.
namespace Module_Validate_XML {
bool Validate_XML_string(const QString &xmlText);
}
using Module_Validate_XML::Validate_XML_string;

// Picture of the whole window, or of a part of it (client area or with its frame).
namespace Module_capture {
QPixmap Capture_Form_Picture(QWidget *window);
QPixmap Capture_Window_Picture(QWidget *window, bool clientArea, int left, int top, int width, int height);
}
using Module_capture::Capture_Form_Picture;
using Module_capture::Capture_Window_Picture;

// Does nothing; kept for the callers that call it.
namespace Module_callback {
void Empty_Hook();
}
using Module_callback::Empty_Hook;
