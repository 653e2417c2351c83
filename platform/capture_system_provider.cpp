// The system's sources: V4L2 devices first, then the synthetic camera. Kept apart from the
// source interface so that the interface does not depend on its own implementations.
#include "platform/capture_source.h"
#include "platform/capture_synthetic.h"
#include "platform/capture_v4l2.h"

#include <algorithm>

namespace platform {

namespace {

bool syntheticOnly()
{
    return qEnvironmentVariable("STRIVELA_CAPTURE").compare(QStringLiteral("synthetic"), Qt::CaseInsensitive) == 0;
}

} // namespace

QList<CaptureSourceInfo> SystemCaptureProvider::list()
{
    QList<CaptureSourceInfo> result;
    if (!syntheticOnly()) {
        for (const V4l2DeviceInfo& dev : listV4l2Devices()) {
            if (result.size() >= kMaxCaptureSources - 1)
                break; // keep room for the synthetic camera
            result.append({int(result.size()) + 1, dev.card, dev.path});
        }
    }
    result.append({int(result.size()) + 1, SyntheticCamera::kFriendlyName, QStringLiteral("Synthetic test camera")});
    return result;
}

std::unique_ptr<CaptureSource> SystemCaptureProvider::open(int number)
{
    if (number < 1 || number > kMaxCaptureSources)
        return nullptr;
    const QList<V4l2DeviceInfo> devices = syntheticOnly() ? QList<V4l2DeviceInfo>{} : listV4l2Devices();
    const int deviceCount = std::min<int>(devices.size(), kMaxCaptureSources - 1);
    if (number <= deviceCount)
        return std::make_unique<V4l2Source>(devices[number - 1]);
    if (number == deviceCount + 1)
        return std::make_unique<SyntheticCamera>();
    return nullptr;
}

} // namespace platform
