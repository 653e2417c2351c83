#pragma once
// What the settings window asks of the capture station, the live preview and the source
// selection. Each call goes to the app hook the program sets at start-up, or, while none is set,
// to a small stand-in kept here (the stand-in owns a camera object and its capture-rotation flag).
#include <QString>
#include <cstdint>
#include <functional>

class cls_Capture_HDMI;

namespace capture_station_link {

void Set_Capture_Rotate(bool rotate);
void Set_Display_Crop(int16_t width, int16_t height);
// Creates the camera object when there is none ("obj_Capture_HDMI"), gives it the
// capture-rotation flag and g_Capture_Crop, and switches cropping on.
void Set_OBJ_Capture_Crop();
void Show_Select_Video();

// The stand-in's state (tests, and the shutdown's release of the camera object).
bool captureRotate();
cls_Capture_HDMI *camera();
void Terminate_obj_Capture_HDMI();

} // namespace capture_station_link
