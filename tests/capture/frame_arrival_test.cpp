// Frames keep the stamps of their arrival from the device, however late they are handled.
#include "capture/cls_capture_hdmi.h"
#include "common/globals.h"
#include "platform/capture_synthetic.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Only the synthetic camera, running on its own timer.
class SyntheticProvider : public platform::CaptureProvider {
public:
    QList<platform::CaptureSourceInfo> list() override { return {{1, platform::SyntheticCamera::kFriendlyName, {}}}; }
    std::unique_ptr<platform::CaptureSource> open(int number) override
    {
        if (number != 1)
            return nullptr;
        auto camera = std::make_unique<platform::SyntheticCamera>();
        camera->setManualStepping(false);
        camera->setRate(platform::SyntheticCamera::Rate::Progressive50);
        return camera;
    }
};

} // namespace

TEST(FrameArrival, AStalledWindowKeepsTheCamerasFrameSpacing)
{
    QTemporaryDir data;
    globals::resetToDefaults();
    globals::setDataFolder(data.path());
    SyntheticProvider provider;
    platform::setCaptureProvider(&provider);
    {
        cls_Capture_HDMI camera;
        // Only the stamps are kept: the frames themselves are full pictures.
        struct Stamps : CameraListener {
            std::vector<uint32_t> mills;
            std::vector<int32_t> locals;
            void HDMIreceived(const CapturedFrame &f) override
            {
                mills.push_back(f.captureMill);
                locals.push_back(f.captureLocal);
            }
        } stamps;
        camera.setListener(&stamps);
        const std::vector<uint32_t> &mills = stamps.mills;
        const std::vector<int32_t> &locals = stamps.locals;
        camera.Capture_Run();
        const auto waitFor = [&](size_t count) {
            QElapsedTimer t;
            t.start();
            while (mills.size() < count && t.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        };
        waitFor(5);
        // The user-interface thread is busy for 200 ms: ten frames arrive meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const size_t beforeStall = mills.size();
        waitFor(beforeStall + 20);
        camera.Stop_Capture();
        camera.setListener(nullptr);
        ASSERT_GE(mills.size(), beforeStall + 20);
        EXPECT_EQ(camera.Dropped_Frames(), 0u);
        for (size_t i = 1; i < mills.size(); ++i) {
            const int32_t step = platform::elapsedMs(mills[i - 1], mills[i]);
            EXPECT_NEAR(step, 20, 2) << "frame " << i;
            // The time of day moves with the capture clock (a midnight between them aside).
            const int32_t localStep = locals[i] - locals[i - 1];
            if (localStep > -86'000'000)
                EXPECT_NEAR(localStep, step, 3) << "frame " << i;
        }
    }
    platform::setCaptureProvider(nullptr);
}
