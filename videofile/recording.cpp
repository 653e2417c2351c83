// The choice of the recording kind from a file's name.
#include "videofile/recording.h"

#include "common/file_name_helpers.h"

namespace videofile {

// The name alone decides; nothing is read from the file here. The kind returned keeps a reference
// to the file object, which must therefore outlive it. A name without a known suffix falls through
// to nullptr, which callers must test.
std::unique_ptr<Recording> recordingForName(const QString &fileName, cls_VideoFile_handler &file)
{
    const QString suffix = File_Suffix(fileName).toLower();
    if (suffix == QLatin1String("kx3"))
        return makeKx3Recording(file);
    if (suffix == QLatin1String("kx1") || suffix == QLatin1String("kx2"))
        return makeKxv1Recording(file);
    if (suffix == QLatin1String("dv"))
        return makePlainDvRecording(file);
    if (suffix == QLatin1String("sdv"))
        return makeSdvRecording(file);
    if (suffix == QLatin1String("avi"))
        return makeAviDvRecording(file);
    return nullptr;
}

} // namespace videofile
