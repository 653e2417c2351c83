#pragma once
// What the capture floor asks of the capture station above it. The program fills this once at
// start-up; tests install their own. An empty member does nothing.
#include <QImage>
#include <functional>

struct CaptureHooks {
    // A capture fault stops all capture: the station closes its open segment and stops the camera.
    std::function<void()> stopAllCaptures{};
    // The live preview closed itself: uncheck the station's "Video preview" item.
    std::function<void()> uncheckVideoPreview{};
    // "Select Done" of the source window with a row chosen: the station takes the saved source.
    std::function<void()> selectDone{};
    // One page on the default printer with the picture at its top left corner, at the size it has
    // on the screen; false when nothing was printed.
    std::function<bool(const QImage &)> printPicture{};
};

const CaptureHooks &captureHooks();
void installCaptureHooks(CaptureHooks hooks);
