#include "app/capture_station_link.h"

#include "common/globals.h"
#include "capture/cls_capture_hdmi.h"
#include "platform/dialogs.h"

#include <memory>

namespace capture_station_link {
namespace {
Hooks g_hooks;
bool g_captureRotate = false;
std::unique_ptr<cls_Capture_HDMI> g_camera;
} // namespace

void setHooks(Hooks hooks) { g_hooks = std::move(hooks); }
void resetHooks() { g_hooks = {}; }

void Set_Capture_Rotate(bool rotate)
{
    if (g_hooks.setCaptureRotate)
        return g_hooks.setCaptureRotate(rotate);
    g_captureRotate = rotate;
}

void Set_Display_Crop(int16_t width, int16_t height)
{
    if (g_hooks.setDisplayCrop)
        g_hooks.setDisplayCrop(width, height);
    // the live preview itself does nothing with the size
}

void Set_OBJ_Capture_Crop()
{
    if (g_hooks.setObjCaptureCrop)
        return g_hooks.setObjCaptureCrop();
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
    if (g_hooks.showSelectVideo)
        return g_hooks.showSelectVideo();
    platform::dialogs().messageBox(QStringLiteral("The video source selection is not available in this build."),
                                   platform::vbOKOnly | platform::vbInformation);
}

bool captureRotate() { return g_captureRotate; }
cls_Capture_HDMI *camera() { return g_camera.get(); }

void Terminate_obj_Capture_HDMI()
{
    if (!g_camera)
        return;
    g_camera->Stop_Capture();
    g_camera.reset();
}

} // namespace capture_station_link
