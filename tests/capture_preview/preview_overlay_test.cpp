// The live preview's overlay is drawn again exactly when what it shows changes, and what it lays
// over the picture is what a fresh drawing lays there.
#include "capture/preview_overlay.h"

#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Checks that the overlay's update() reports a redraw exactly when one of its inputs changed, and
// that the kept drawing equals one made from nothing. A fixed scene of nine lanes and two goal
// lines is the common start. Each parameter changes one thing in that scene; the test then
// compares return values and images before and after. A separate test lays the kept drawing over
// two frames in turn and compares pixel by pixel.
LaneModel sceneModel()
{
    LaneModel model;
    // The markers run from (40, 30) to (200, 230), so all their positions lie inside the 320 by
    // 240 picture.
    for (int k = 0; k < 9; ++k)
        model.lanes.Add(40 + 20 * k, 30 + 25 * k, int16_t(k + 1));
    model.settingsLaneCount = 9;
    model.lanesInUse = 9;
    // The two goal lines lie apart, so a drawing that takes the wrong one for the display mode can
    // be told from the right one.
    model.settingsGoalLine = {150, 10, 160, 230};
    model.recordingGoalLine = {100, 10, 100, 230};
    model.topDelimiter = {0, 40};
    model.options.showLanes = true;
    model.options.showGoalline = true;
    return model;
}

LaneDrawOptions sceneOptions()
{
    LaneDrawOptions options;
    options.displayMode = LaneModel::Display_Mode_Camera;
    return options;
}

// What the overlay is with nothing kept: drawn from scratch.
QImage freshOverlay(const LaneModel &model, const LaneDrawOptions &options, bool topShown, QSize size)
{
    // A new object has no earlier drawing to fall back on, which makes its image the reference for
    // the one that was updated step by step.
    PreviewOverlay fresh;
    fresh.update(model, options, topShown, size);
    return fresh.image();
}

// One row of the parameter table. The function gets all four inputs of update() by reference and
// alters the one it is about; the text serves as failure message and as the source of the test's
// name.
struct Change {
    const char *what;
    std::function<void(LaneModel &, LaneDrawOptions &, bool &, QSize &)> apply;
};

class PreviewOverlayChange : public ::testing::TestWithParam<Change> {};

TEST_P(PreviewOverlayChange, IsDrawnAgainAndShowsTheChange)
{
    LaneModel model = sceneModel();
    LaneDrawOptions options = sceneOptions();
    bool topShown = false;
    QSize size(320, 240);
    PreviewOverlay overlay;
    EXPECT_TRUE(overlay.update(model, options, topShown, size));
    const QImage before = overlay.image();
    // The second call with the same inputs must return false. Without this check an overlay that
    // redraws on each call would pass the rest of the test.
    EXPECT_FALSE(overlay.update(model, options, topShown, size)) << "nothing changed";

    GetParam().apply(model, options, topShown, size);
    EXPECT_TRUE(overlay.update(model, options, topShown, size)) << GetParam().what;
    // Equality with a fresh drawing catches traces of the old scene left in the kept layer, for
    // example a marker still shown at its former place.
    EXPECT_EQ(overlay.image(), freshOverlay(model, options, topShown, size)) << GetParam().what;
    // The picture must differ from the first one as well; otherwise a change that both drawings
    // ignore would go unnoticed.
    EXPECT_NE(overlay.image(), before) << GetParam().what;
    // After the redraw the changed inputs are the remembered ones, so asking again must not draw a
    // second time.
    EXPECT_FALSE(overlay.update(model, options, topShown, size)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PreviewOverlayChange,
    ::testing::Values(
        Change{"marker moved", [](LaneModel &m, LaneDrawOptions &, bool &, QSize &) { m.lanes.Item(3).Lane_pos_X(200); }},
        Change{"marker renumbered", [](LaneModel &m, LaneDrawOptions &, bool &, QSize &) { m.lanes.Renumber(0); }},
        Change{"marker timed", [](LaneModel &m, LaneDrawOptions &, bool &, QSize &) { m.lanes.Item(2).time(61000); }},
        Change{"fewer lanes", [](LaneModel &m, LaneDrawOptions &, bool &, QSize &) { m.lanesInUse = 4; }},
        Change{"lanes flipped", [](LaneModel &m, LaneDrawOptions &, bool &, QSize &) { m.options.flipLanes = true; }},
        Change{"lanes hidden", [](LaneModel &m, LaneDrawOptions &, bool &, QSize &) { m.options.showLanes = false; }},
        Change{"goal line hidden", [](LaneModel &m, LaneDrawOptions &, bool &, QSize &) { m.options.showGoalline = false; }},
        Change{"goal line moved", [](LaneModel &m, LaneDrawOptions &, bool &, QSize &) { m.settingsGoalLine.x2 = 120; }},
        Change{"recording goal line shown",
               [](LaneModel &, LaneDrawOptions &o, bool &, QSize &) { o.displayMode = 10; }},
        Change{"goal line inverted", [](LaneModel &, LaneDrawOptions &o, bool &, QSize &) { o.goalLineInverted = true; }},
        Change{"lane lines longer", [](LaneModel &, LaneDrawOptions &o, bool &, QSize &) { o.laneLineLength = 60; }},
        Change{"top delimiter shown", [](LaneModel &, LaneDrawOptions &, bool &t, QSize &) { t = true; }},
        Change{"size", [](LaneModel &, LaneDrawOptions &, bool &, QSize &s) { s = QSize(300, 240); }}),
    [](const ::testing::TestParamInfo<Change> &info) {
        // GoogleTest allows only letters, digits and underscores in these names, and they must be
        // unique: "marker moved" becomes "marker_moved".
        std::string name = info.param.what;
        for (char &c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

// Laid over a picture: every overlay pixel that is not the key colour replaces the picture's,
// the rest of the picture is untouched; the same again on the next frame from the kept layer.
TEST(PreviewOverlay, LaysItsDrawnPixelsOverEachPicture)
{
    const LaneModel model = sceneModel();
    const QSize size(320, 240);
    PreviewOverlay overlay;
    // The overlay is updated once, before the loop. Both frames are therefore served from the same
    // kept drawing.
    overlay.update(model, sceneOptions(), true, size);
    for (uint32_t frame = 0; frame < 2; ++frame) {
        // The colour of each pixel is computed from its position and neighbours differ, so pixels
        // written to the wrong place would show up in the comparison.
        QImage picture(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                picture.setPixel(x, y, 0xFF000000u | ((uint32_t(x * 7 + y * 13) * 2654435761u + frame) >> 8));
        // The picture as it was before the overlay serves as the reference for the pixels that
        // have to stay untouched.
        const QImage under = picture;
        overlay.layOver(picture, size);
        int overlayPixels = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb o = overlay.image().pixel(x, y);
                // The alpha byte is forced to opaque before comparing, so only the colour decides
                // whether a pixel counts as drawn.
                const bool drawn = (o | 0xFF000000u) != Overlay_Key_Colour;
                overlayPixels += drawn;
                ASSERT_EQ(picture.pixel(x, y), drawn ? (o | 0xFF000000u) : under.pixel(x, y)) << x << "," << y;
            }
        // An empty overlay would pass the comparison above, as each pixel would simply equal the
        // one below it. The minimum count rules that out.
        EXPECT_GT(overlayPixels, 1000);
    }
}

} // namespace
