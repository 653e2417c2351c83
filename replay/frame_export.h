#pragma once
// Frame export: file names for a marked range of replay positions, and the frame writer that
// stores the displayed picture as a JPEG file in the folder the operator chose.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class cDIBSection;

namespace frame_export {

// The range between the in and out point; nothing while either is unmarked. An in point above
// the out point gives an empty range.
struct Range {
    int32_t in = 0;
    int32_t out = 0;
};
std::optional<Range> rangeBetween(std::optional<int32_t> inPoint, std::optional<int32_t> outPoint);

// "Heat" + heat number + "_" + position with at least four digits + ".jpg". The heat number is the
// text between the last "Heat" of the recording's name and the next "_", every character that is
// not a letter, digit, blank, "-" or "." made "_", so the name stays one file in the folder.
QString exportFileName(const QString &recordingPath, int32_t position);

// The name inside the folder; empty when the name would leave it.
QString exportPath(const QString &folder, const QString &fileName);

enum class WriteResult { Written, Skipped, Stopped, Failed };

// Writes the bitmap as a JPEG file (whole file or nothing). An existing file is replaced only
// when overwrite() says so: true replaces, false skips, nothing stops the export.
struct Overwrite {
    std::function<std::optional<bool>(const QString &path)> ask;
};
WriteResult writeJpegFile(const QString &path, const cDIBSection &picture, int16_t quality, const Overwrite &overwrite,
                          QString *error = nullptr);

// Settings key (section Canoe) of the folder last chosen for exported frames.
inline const QString kFolderKey = QStringLiteral("frame_export_folder");

} // namespace frame_export
