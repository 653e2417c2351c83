#pragma once
// Finding the saved video source again by its friendly name, and the format text that the
// source window lists and the camera object keeps. The choice lives in section
// "capturesettings" of the settings file: "friendlyname" and "videoproperty".

#include "platform/capture_source.h"

#include <QString>

class cls_Capture_HDMI;

namespace source_selection {
inline const QString kSection = QStringLiteral("capturesettings");
inline const QString kFriendlyNameKey = QStringLiteral("friendlyname");
inline const QString kVideoPropertyKey = QStringLiteral("videoproperty");
inline const QString kCorruptFormat = QStringLiteral("Corrupt data!");
inline const QString kNotFoundMessage =
    QStringLiteral("Could not find the saved Video source! Please re-select Video source!");
} // namespace source_selection

// "1920*1080/25", "1920*1080/59.9": frame rate from the frame time, rounded to one decimal
// (a tie to the even digit), shortest form. "Corrupt data!" for a format without a size;
// empty (after reporting the error) for one without a frame time.
QString Format_Text(const platform::CaptureFormat& format);

// The format texts of a source in the order the list shows them: a format whose text
// equals the one just before it is left out. Each entry keeps its format number.
struct ListedFormat {
    int number = 0;
    QString text;
};
QList<ListedFormat> Listed_Formats(const QList<platform::CaptureFormat>& formats);

// Reads both saved keys into globals::m_saved_Friendly_name / m_saved_Video_prop_num
// (defaults "noname" and "-1").
void Read_Saved_Source();

// Writes the operator's choice: friendlyname, then videoproperty.
void Save_Source_Choice(const QString& friendlyName, const QString& formatNumber);

// Selects the saved source (the lowest "video:N" with exactly the saved name) and format on
// the camera object's library; sets MaxInterval, MinInterval, SourcePropFound and the
// current name and format text. limitTo25fps: the source window's "Limit capture to 25 fps".
// Not found: shows the message, clears SourcePropFound, false. Any failure on the way
// (a format the source refuses, a format number that is not a number) is reported and also
// gives false with SourcePropFound cleared, so a half-selected source is never started.
bool Set_Source_from_Saved(cls_Capture_HDMI& camera, bool limitTo25fps);

// True when a source with the saved name exists (sets the current name); selects no format.
bool Find_Friendly_Name(cls_Capture_HDMI& camera);
