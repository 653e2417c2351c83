#pragma once
// The synthetic camera: 1920x1080 24-bit frames of boats crossing a goal line, with the
// frame number drawn in, so capture, replay and judging run on any machine.

#include "platform/capture_source.h"

#include <QTimer>

namespace platform {

class SyntheticCamera : public CaptureSource {
    Q_OBJECT
public:
    static const QString kFriendlyName;
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;
    static constexpr int kGoalLineX = 960;
    static constexpr int kLanes = 9;

    // The formats, in this order: 25 interlaced, 50, 60 frames per second.
    enum class Rate { Interlaced25 = 0, Progressive50 = 1, Progressive60 = 2 };

    explicit SyntheticCamera(QObject* parent = nullptr);
    ~SyntheticCamera() override;

    QString friendlyName() const override { return kFriendlyName; }
    QString description() const override;
    QList<CaptureFormat> formats() const override;
    bool setFormat(int index) override;
    int formatIndex() const override { return int(m_rate); }
    void setRate(Rate rate) { setFormat(int(rate)); }
    Rate rate() const { return m_rate; }
    // Frames per second actually produced: the format's rate, or the limit when lower.
    double producedFps() const;

    // Manual stepping: run() starts no timer and frames come only from step().
    // STRIVELA_SYNTHETIC_MANUAL=1 switches it on for every new synthetic camera.
    void setManualStepping(bool manual) { m_manual = manual; }
    bool manualStepping() const { return m_manual; }

    bool run() override;
    void stop() override;
    bool isRunning() const override { return m_running; }

    // Produces n frames now and hands each to the sink (UI thread). Works whether running
    // or not. Returns how many were produced (a frame without a free buffer is dropped).
    int step(int n = 1);
    uint64_t framesProduced() const { return m_produced; }

    // Draws frame `number` (1 = first after run) of the scene into a 1920x1080 BGR picture
    // (top row first). The same number gives the same bytes.
    static void renderFrame(uint64_t number, Rate rate, double fps, uint8_t* dst, int stride);
    // x of the front of `lane`'s boat (boats move left to right) at the time of frame
    // `number`; an interlaced frame's second field (odd rows) is 20 ms later.
    static double bowX(int lane, uint64_t number, double fps, bool secondField);
    static constexpr int kBoatLength = 340;

private slots:
    void onTick();

private:
    bool produceOne();
    // When frame `number` of this run arrived.
    FrameStamp stampOf(uint64_t number) const;

    Rate m_rate = Rate::Progressive50;
    bool m_manual = false;
    bool m_running = false;
    uint64_t m_produced = 0;
    uint32_t m_startTick = 0;
    int32_t m_startLocal = 0; // time of day at m_startTick
    QTimer m_timer;
};

} // namespace platform
