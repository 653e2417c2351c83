/*
 * Covers the steps for one exported frame: a range from two marks, a file name, a path held to the
 * folder, and the JPEG itself. The picture is encoded in memory before anything on disk changes,
 * so a failed encoding leaves an existing file as it was.
 */
#include "replay/frame_export.h"

#include "platform/atomic_file.h"
#include "replay/place_helpers.h"
#include "videofile/cdibsection.h"
#include "videofile/jpeg_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

namespace frame_export {

std::optional<Range> rangeBetween(std::optional<int32_t> inPoint, std::optional<int32_t> outPoint)
{
    // Tests whether a point is marked, not its value, so position 0 counts. Points are not
    // swapped: 9 and 4 stay 9 and 4.
    if (!inPoint || !outPoint)
        return std::nullopt;
    return Range{*inPoint, *outPoint};
}

QString exportFileName(const QString &recordingPath, int32_t position)
{
    QString heat = judging::Heat_number_from_Filename(recordingPath);
    for (QChar &c : heat) {
        // The letter test follows Unicode, so a letter such as "å" stays.
        if (!(c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('.')))
            c = QLatin1Char('_');
    }
    // The sign is set apart so the zeros follow it: -7 gives "-0007", where padding "-7" as a
    // whole would give "00-7". Widening to 64 bits comes first, since the lowest 32-bit value has
    // no positive counterpart. Longer numbers are not cut: 12345 stays "12345".
    const QString number = position < 0 ? QLatin1Char('-') + QString::number(-int64_t(position)).rightJustified(4, QLatin1Char('0'))
                                         : QString::number(position).rightJustified(4, QLatin1Char('0'));
    return QStringLiteral("Heat") + heat + QLatin1Char('_') + number + QStringLiteral(".jpg");
}

QString exportPath(const QString &folder, const QString &fileName)
{
    if (folder.isEmpty() || fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName == QLatin1String("..") ||
        fileName == QLatin1String("."))
        return {};
    const QDir dir(folder);
    const QString path = dir.absoluteFilePath(fileName);
    // The parent must be the folder itself, which rules out subfolders too.
    if (QFileInfo(path).absolutePath() != dir.absolutePath())
        return {};
    return path;
}

WriteResult writeJpegFile(const QString &path, const cDIBSection &picture, int16_t quality, const Overwrite &overwrite,
                          QString *error)
{
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is gone, so links are tested
    // separately.
    if (info.exists() || info.isSymLink()) {
        if (!overwrite.ask)
            return WriteResult::Skipped;
        const std::optional<bool> answer = overwrite.ask(path);
        if (!answer)
            return WriteResult::Stopped;
        if (!*answer)
            return WriteResult::Skipped;
    }
    if (picture.Width() <= 0 || picture.Height() <= 0) {
        if (error)
            *error = QStringLiteral("no picture on display");
        return WriteResult::Failed;
    }
    // A JPEG is never larger than the raw pixels plus its headers.
    std::vector<uint8_t> buffer(size_t(picture.SizeImage()) + 65536);
    // Goes in as the buffer's capacity and is read afterwards as the length of the JPEG.
    int32_t size = int32_t(buffer.size());
    try {
        mIntelJPEGLibrary::Encode_DIB_to_JPG(picture, buffer.data(), size, quality);
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return WriteResult::Failed;
    }
    // A link in the file's place is removed, not followed; the file is written beside and renamed.
    if (info.isSymLink() && !QFile::remove(path)) {
        if (error)
            *error = QStringLiteral("the link in its place could not be removed");
        return WriteResult::Failed;
    }
    if (!writeFileAtomically(path, QByteArray(reinterpret_cast<const char *>(buffer.data()), size), error))
        return WriteResult::Failed;
    return WriteResult::Written;
}

} // namespace frame_export
