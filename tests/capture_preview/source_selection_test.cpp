// Finding the saved source again by name and setting its saved format.
#include "capture/cls_capture_hdmi.h"
#include "capture/source_selection.h"
#include "tests/capture_preview/selection_fixture.h"

#include <QLocale>

namespace {

// Checks the way from a saved name and format number back to a selected capture source. The first
// tests look at the text made from a format and at the list of formats shown; the later ones save
// a choice, run the search on a camera object and examine its state, the messages and the error
// report. Sources are numbered from 1 in the order of the provider's entries, while formats are
// numbered from 0.
const QString kHdmi = QStringLiteral("USB Capture HDMI");
const QString kWebcam = QStringLiteral("Integrated Webcam");

TEST(FormatText, FrameRateFromFrameTimeRoundedToOneDecimalTieToEven)
{
    struct Case {
        int64_t frameTime;
        const char* text;
    };
    // Frame times are in units of 100 ns, so the rate is 10,000,000 divided by the frame time:
    // 400000 gives 25, and 166833 gives 59.94, shown as 59.9. For 333667 the 29.97 rounds to 30.0,
    // and a zero after the point is not written.
    const Case cases[] = {
        {400000, "1920*1080/25"},   {333333, "1920*1080/30"}, {333667, "1920*1080/30"},
        {200000, "1920*1080/50"},   {166833, "1920*1080/59.9"},
        {400400, "1920*1080/25"},   // 24.975 fps
        {1000000, "1920*1080/10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameTime);
        EXPECT_EQ(Format_Text(formatOf(1920, 1080, c.frameTime)), QString::fromLatin1(c.text));
    }
    // A width of zero gives the error text in place of a size and rate, although the frame time is
    // valid.
    EXPECT_EQ(Format_Text(formatOf(0, 1080, 400000)), QStringLiteral("Corrupt data!"));
}

TEST(FormatText, FrameRateUsesTheSystemDecimalSeparator)
{
    // The default locale belongs to the whole process. It is remembered here and put back before
    // the checks, so other tests do not get the German comma.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString fractional = Format_Text(formatOf(1920, 1080, 166833));
    const QString whole = Format_Text(formatOf(1920, 1080, 400000));
    QLocale::setDefault(before);
    EXPECT_EQ(fractional, QStringLiteral("1920*1080/59,9"));
    EXPECT_EQ(whole, QStringLiteral("1920*1080/25"));
}

TEST(FormatText, ListLeavesOutOnlyAFormatEqualToTheOneJustBefore)
{
    // The entry at index 4 repeats index 3 and is dropped. Index 2 equals index 0 but not its
    // direct neighbour, so it stays. The numbers remain positions in the source's own list, which
    // is why 5 follows 3.
    const QList<platform::CaptureFormat> formats = {
        formatOf(1280, 720, 200000), formatOf(1920, 1080, 400000), formatOf(1280, 720, 200000),
        formatOf(1920, 1080, 400000), formatOf(1920, 1080, 400000), formatOf(1920, 1080, 200000),
    };
    QStringList shown;
    for (const ListedFormat& f : Listed_Formats(formats))
        shown << QStringLiteral("%1 %2").arg(f.number).arg(f.text);
    EXPECT_EQ(shown, (QStringList{"0 1280*720/50", "1 1920*1080/25", "2 1280*720/50", "3 1920*1080/25",
                                  "5 1920*1080/50"}));
}

class SourceSearch : public SelectionFixture {
protected:
    void SetUp() override
    {
        SelectionFixture::SetUp();
        // Two sources share the HDMI name. They differ in their formats, so the tests can tell
        // which one was taken.
        m_provider.entries = {
            ListedEntry{kWebcam, {formatOf(640, 480, 333333)}},
            ListedEntry{kHdmi, {formatOf(1920, 1080, 400000), formatOf(1920, 1080, 200000), formatOf(1280, 720, 166833)}},
            ListedEntry{kHdmi, {formatOf(720, 576, 400000)}},
        };
    }
    cls_Capture_HDMI m_camera;
};

TEST_F(SourceSearch, SelectsTheLowestSourceWithTheSavedNameAndItsSavedFormat)
{
    // Format 2 exists only on the first of the two HDMI sources; the second has a single format.
    // Its frame time of 166833 is also the shortest of the three, and 400000 the longest, which
    // gives the two interval values.
    saveChoice(kHdmi, "2");
    ASSERT_TRUE(Set_Source_from_Saved(m_camera, false));
    EXPECT_TRUE(m_camera.SourcePropFound());
    EXPECT_EQ(m_camera.library().sourceNumber(), 2);
    EXPECT_EQ(m_camera.library().formatIndex(), 2);
    EXPECT_EQ(m_camera.Current_FriendlyName(), kHdmi);
    EXPECT_EQ(m_camera.Current_PropertyString(), QStringLiteral("1280*720/59.9"));
    // Frame intervals over the source's formats, 100 ns units.
    EXPECT_EQ(m_camera.MinInterval(), QStringLiteral("166833"));
    EXPECT_EQ(m_camera.MaxInterval(), QStringLiteral("400000"));
    EXPECT_EQ(globals::m_saved_Friendly_name, kHdmi);
    EXPECT_EQ(globals::m_saved_Video_prop_num, QStringLiteral("2"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(SourceSearch, LimitBoxSetsOrLiftsTheTwentyFiveFpsLimit)
{
    saveChoice(kHdmi, "0");
    ASSERT_TRUE(Set_Source_from_Saved(m_camera, true));
    EXPECT_EQ(m_camera.library().source()->fpsLimit(), 25);
    // The same camera is used again, so the second call must actively take the limit of 25 back to
    // 0.
    ASSERT_TRUE(Set_Source_from_Saved(m_camera, false));
    EXPECT_EQ(m_camera.library().source()->fpsLimit(), 0);
}

TEST_F(SourceSearch, NameNotPresentOrBehindARefusedNumberIsNotFound)
{
    struct Case {
        const char* name;
        bool refuseSecond;
    };
    // The first name differs only in upper and lower case and must not match. The last one
    // matches, but its number cannot be opened.
    for (const Case c : {Case{"usb capture hdmi", false}, Case{"Other camera", false}, Case{"USB Capture HDMI", true}}) {
        SCOPED_TRACE(c.name);
        // The search ends at the first refused number, so the equally named source behind it is
        // not reached. The entry stays empty afterwards, which is why this case comes last.
        if (c.refuseSecond)
            m_provider.entries[1].reset(); // video:2 refused: video:3 is never tried
        saveChoice(QString::fromLatin1(c.name), "0");
        // The flag is set beforehand, so finding it false shows that the failed search cleared it.
        m_camera.setSourcePropFound(true);
        m_dialogs.addAnswer("OK");
        EXPECT_FALSE(Set_Source_from_Saved(m_camera, false));
        EXPECT_FALSE(m_camera.SourcePropFound());
        EXPECT_EQ(messages().last(), source_selection::kNotFoundMessage);
        EXPECT_FALSE(Find_Friendly_Name(m_camera));
    }
}

TEST_F(SourceSearch, AFormatTheSourceRefusesIsAFailureNotAHalfSelection)
{
    // The source has formats 0 to 2, so "7" is past the end, and "x" is not a number at all.
    for (const char* format : {"7", "x", ""}) {
        SCOPED_TRACE(format);
        saveChoice(kHdmi, QString::fromLatin1(format));
        m_camera.setSourcePropFound(true);
        EXPECT_FALSE(Set_Source_from_Saved(m_camera, false));
        EXPECT_FALSE(m_camera.SourcePropFound());
        EXPECT_TRUE(errorReport().contains(QStringLiteral("Set_Source_from_Saved of Function cls_Capture_HDMI")))
            << errorReport().toStdString();
        // The report window is unloaded after each round; otherwise the text of an earlier round
        // could satisfy the next check.
        WindowRegistry::instance().unload<KXV_error_form>();
    }
}

TEST_F(SourceSearch, FindFriendlyNameChecksTheNameOnlyAndLeavesTheFoundFlag)
{
    // Format 5 does not exist on this source, yet the call succeeds, because the saved format
    // plays no part in it.
    saveChoice(kHdmi, "5");
    EXPECT_TRUE(Find_Friendly_Name(m_camera));
    EXPECT_EQ(m_camera.Current_FriendlyName(), kHdmi);
    EXPECT_EQ(m_camera.library().sourceNumber(), 2);
    EXPECT_FALSE(m_camera.SourcePropFound());
    EXPECT_TRUE(messages().isEmpty());
}

} // namespace
