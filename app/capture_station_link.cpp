/*
 * Forwards requests to the installed app hooks and falls back to a local camera object and
 * rotation flag. Each hook is tested separately, so some calls may be forwarded while others stay
 * local. The local rotation flag reaches the camera only at the next Set_OBJ_Capture_Crop.
 */
#include "app/capture_station_link.h"
#include "app/app_hooks.h"

#include "common/globals.h"
#include "capture/cls_capture_hdmi.h"
#include "platform/dialogs.h"

#include <memory>

namespace capture_station_link {
namespace {
bool g_captureRotate = false;
std::unique_ptr<cls_Capture_HDMI> g_camera;
} // namespace

void Set_Capture_Rotate(bool rotate)
{
    if (appHooks().setCaptureRotate)
        return appHooks().setCaptureRotate(rotate);
    g_captureRotate = rotate;
}

void Set_Display_Crop(int16_t width, int16_t height)
{
    if (appHooks().setDisplayCrop)
        appHooks().setDisplayCrop(width, height);
    // the live preview itself does nothing with the size
}

void Set_OBJ_Capture_Crop()
{
    if (appHooks().setObjCaptureCrop)
        return appHooks().setObjCaptureCrop();
    // The camera is kept between calls; later calls update the same object.
    if (!g_camera) {
        g_camera = std::make_unique<cls_Capture_HDMI>();
        g_camera->setID_string(QStringLiteral("obj_Capture_HDMI"));
    }
    g_camera->setCapture_Rotate_RGB(g_captureRotate);
    g_camera->set_HDMI_Crop(globals::g_Capture_Crop.width, globals::g_Capture_Crop.height);
    g_camera->setDo_CROP(true);
}

void Show_Select_Video()
{
    if (appHooks().showSelectVideo)
        return appHooks().showSelectVideo();
    platform::dialogs().messageBox(QStringLiteral("The video source selection is not available in this build."),
                                   platform::vbOKOnly | platform::vbInformation);
}

bool captureRotate() { return g_captureRotate; }
cls_Capture_HDMI *camera() { return g_camera.get(); }

// Stops the camera before releasing it. A second call does nothing, and Set_OBJ_Capture_Crop can
// create a new one afterwards.
void Terminate_obj_Capture_HDMI()
{
    if (!g_camera)
        return;
    g_camera->Stop_Capture();
    g_camera.reset();
}

} // namespace capture_station_link
