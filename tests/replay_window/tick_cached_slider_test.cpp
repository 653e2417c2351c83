/*
 * Paints a plain QSlider and a TickCachedSlider in the same state and requires identical pixels,
 * then counts how often the cached one redraws its ticks. The comparison runs once for each
 * parameter set, through a template that differs only in the slider class. The counting test keeps
 * one slider alive throughout, so its picture count builds up from step to step.
 */
#include "replay/tick_cached_slider.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace {

struct SliderCase {
    int minimum, maximum, interval, value, width;
    QSlider::TickPosition ticks;
};

template <class Slider>
QImage look(const SliderCase &c)
{
    Slider slider(Qt::Horizontal);
    slider.setRange(c.minimum, c.maximum);
    slider.setTickInterval(c.interval);
    slider.setTickPosition(c.ticks);
    slider.setPageStep(5);
    slider.setValue(c.value);
    slider.resize(c.width, 20);
    slider.grab(); // the style's own caches filled: its first paint of ticks on both sides differs
    return slider.grab().toImage();
}

class TickCachedSliderLook : public ::testing::TestWithParam<SliderCase> {};

TEST_P(TickCachedSliderLook, LooksLikeAPlainSlider)
{
    const QImage plain = look<QSlider>(GetParam());
    const QImage cached = look<TickCachedSlider>(GetParam());
    // Two null images compare equal, so without this check a failed grab would pass as a match.
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain, cached);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TickCachedSliderLook,
    ::testing::Values(SliderCase{1, 1, 3, 1, 117, QSlider::TicksBelow}, SliderCase{1, 200, 3, 1, 117, QSlider::TicksBelow},
                      SliderCase{1, 200, 3, 200, 117, QSlider::TicksBelow},
                      SliderCase{1, 60000, 3, 31234, 117, QSlider::TicksBelow},
                      SliderCase{1, 60000, 3, 31234, 600, QSlider::TicksBothSides},
                      SliderCase{1, 80, 0, 40, 300, QSlider::TicksAbove},
                      SliderCase{1, 80, 7, 40, 300, QSlider::NoTicks}));

TEST(TickCachedSlider, StepsKeepTheTickPictureAndARangeOrSizeRedrawsIt)
{
    TickCachedSlider slider(Qt::Horizontal);
    slider.setRange(1, 60000);
    slider.setTickInterval(3);
    slider.setTickPosition(QSlider::TicksBelow);
    slider.resize(117, 20);
    const QImage first = slider.grab().toImage();
    EXPECT_EQ(slider.tickPictureDraws(), 1);
    // Takes the 29 values 2, 9, ... 198; only the handle moves, so the count must stay at 1.
    for (int v = 2; v < 200; v += 7) {
        slider.setValue(v);
        slider.grab();
    }
    EXPECT_EQ(slider.tickPictureDraws(), 1);
    // setRange had pulled the initial value 0 up to 1, so value 1 brings back the state of the
    // first picture.
    slider.setValue(1);
    EXPECT_EQ(slider.grab().toImage(), first);

    slider.setRange(1, 30);
    const QImage shortRange = slider.grab().toImage();
    EXPECT_EQ(slider.tickPictureDraws(), 2);
    EXPECT_NE(shortRange, first); // ten ticks, not a band of them
    slider.resize(300, 20);
    slider.grab();
    EXPECT_EQ(slider.tickPictureDraws(), 3);
}

} // namespace
