// An activation of the capture station while no video source is saved: the source window is offered
// so that the camera can start, but not forced on an operator who cancelled it or raised again.
#include "tests/station/station_fixture.h"

using namespace station;

TEST_F(StationTest, AnActivationWithoutASavedSourceOffersTheSourceWindow)
{
    struct Case {
        const char *name;
        bool cancelled;
        bool shown;
        int offered;
    };
    const Case cases[] = {
        {"new station", false, false, 1}, {"just cancelled", true, false, 0}, {"open already", false, true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int offered = 0;
        links().showSourceWindow = [&] { ++offered; };
        links().sourceWindowCancelled = [&] { return c.cancelled; };
        links().sourceWindowShown = [&] { return c.shown; };
        int searches = 0;
        links().selectSavedSource = [&](cls_Capture_HDMI &) { return ++searches > 0; };
        globals::m_saved_Video_prop_num = QStringLiteral("-1");
        EXPECT_FALSE(st->Activate());
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(searches, 0); // no source to look for
        EXPECT_FALSE(st->activated());
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    }
}
