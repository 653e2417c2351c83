// The source window driven as the operator does: enumerate, click a row, Select Done or
// Cancel; then the camera finds the choice again after a restart.
#include "capture/capture_hooks.h"
#include "capture/cls_capture_hdmi.h"
#include "capture/form_select_video.h"
#include "capture/source_selection.h"
#include "platform/capture_synthetic.h"
#include "tests/capture_preview/selection_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Operates the source window through its buttons and rows and follows the choice into the INI file
// and on to a camera object. Clicking a row saves the choice at once; Select Done then runs a
// hook, in which the restart test lets the camera look the saved choice up. The window is created
// on first use and reached through window(), so that the provider's entries can still be changed
// before it. The synthetic camera serves as a source that can really deliver frames.
const QString kHdmi = QStringLiteral("USB Capture HDMI");
QString syntheticName()
{
    return platform::SyntheticCamera::kFriendlyName;
}

class SourceWindow : public SelectionFixture {
protected:
    void SetUp() override
    {
        SelectionFixture::SetUp();
        // The HDMI source has its first format twice, so the list leaves out number 1 and goes
        // from 0 to 2.
        m_provider.entries = {
            ListedEntry{kHdmi, {formatOf(1920, 1080, 400000), formatOf(1920, 1080, 400000), formatOf(1280, 720, 200000)}},
            synthetic(),
        };
    }
    // The window, loaded and shown on first use in a test.
    Form_select_Video& window()
    {
        // The window is shown only once per test. Showing it on each access would bring it back
        // after Select Done or Cancel and spoil the checks that it is hidden.
        if (!m_shown) {
            form<Form_select_Video>().show();
            m_shown = true;
        }
        return form<Form_select_Video>();
    }
    bool m_shown = false;
    void click(const char* button)
    {
        auto* b = window().findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QStringList rows()
    {
        QStringList texts;
        QTreeWidget* list = window().list();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list->topLevelItem(i);
            // A row becomes source number, name, format number and format text, joined by bars.
            texts << QStringList{row->text(0), row->text(1), row->text(2), row->text(3)}.join(QLatin1Char('|'));
        }
        return texts;
    }
    void clickRow(int index)
    {
        QTreeWidget* list = window().list();
        QTreeWidgetItem* row = list->topLevelItem(index);
        ASSERT_NE(row, nullptr);
        // The row's rectangle is in viewport coordinates, so the row has to be scrolled into view
        // before the click can hit it. The click goes to the viewport because that is the widget
        // that receives an item view's mouse events.
        list->scrollToItem(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    }
    QString label(const char* name)
    {
        auto* l = window().findChild<QLabel*>(QString::fromLatin1(name));
        // A missing label gives a text of its own, so it cannot be mistaken for an empty one.
        return l ? l->text() : QStringLiteral("<none>");
    }
};

TEST_F(SourceWindow, EnumerationListsEverySourceWithItsFormats)
{
    click("Command_enum2");
    EXPECT_EQ(rows(), (QStringList{"1|USB Capture HDMI|0|1920*1080/25", "1|USB Capture HDMI|2|1280*720/50",
                                   "2|" + syntheticName() + "|0|1920*1080/25", "2|" + syntheticName() + "|1|1920*1080/50",
                                   "2|" + syntheticName() + "|2|1920*1080/60"}));
    const QString text = window().List_Text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Video source enumeration at "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("2  ") + syntheticName() + QStringLiteral("  2  1920*1080/60\r\n")));
}

TEST_F(SourceWindow, AFormatWithoutAFrameTimeIsListedEmptyAndReportedOnce)
{
    // A frame time of 0 allows no rate to be computed. The row still appears, with an empty text,
    // so the format keeps its number.
    m_provider.entries = {ListedEntry{kHdmi, {formatOf(1920, 1080, 400000), formatOf(1280, 720, 0)}}};
    QStringList locations;
    error_handler::setReportSink([&](const QString&, int, const QString& location) { locations << location; });
    click("Command_enum2");
    // The sink writes to a local list, so it is removed as soon as the click is done.
    error_handler::setReportSink({});
    EXPECT_EQ(rows(), (QStringList{"1|USB Capture HDMI|0|1920*1080/25", "1|USB Capture HDMI|1|"}));
    // Joining the locations checks their number as well: a second report would add a bar and a
    // second name.
    EXPECT_EQ(locations.join(QLatin1Char('|')).toStdString(), "Process_AMT of Module Module_HDMI_Support");
}

TEST_F(SourceWindow, ChosenSourceAndFormatAreFoundAgainAfterARestartOfTheCamera)
{
    auto camera = std::make_unique<cls_Capture_HDMI>();
    // The hook refers to the camera pointer in this test, so it must be taken out before the
    // camera is destroyed.
    installCaptureHooks({.selectDone = [&] { Set_Source_from_Saved(*camera); }});

    click("Command_enum2");
    clickRow(3); // the synthetic camera at 50 frames per second
    EXPECT_EQ(label("Label_selected_friendly"), syntheticName());
    EXPECT_EQ(label("Label_video_source"), QStringLiteral("2"));
    EXPECT_EQ(label("Label_property_num"), QStringLiteral("1"));
    EXPECT_EQ(label("Label_property_string"), QStringLiteral("1920*1080/50"));
    // The choice is already in the INI file before Select Done is pressed.
    EXPECT_EQ(saved("friendlyname"), syntheticName());
    EXPECT_EQ(saved("videoproperty"), QStringLiteral("1"));

    click("Command_select_done");
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(camera->SourcePropFound());
    EXPECT_EQ(camera->library().sourceNumber(), 2);
    EXPECT_EQ(camera->Current_PropertyString(), QStringLiteral("1920*1080/50"));
    EXPECT_EQ(camera->library().source()->fpsLimit(), 25); // "Limit capture to 25 fps" is checked at start

    // The program restarts without the HDMI stick: the synthetic camera is now video:1.
    installCaptureHooks({});
    camera.reset();
    // With the first entry gone, the synthetic camera moves from number 2 to 1. A search by the
    // old number would fail here; the search by name still finds it.
    m_provider.entries.removeFirst();
    cls_Capture_HDMI restarted;
    EXPECT_TRUE(Find_Friendly_Name(restarted));
    ASSERT_TRUE(Set_Source_from_Saved(restarted, false));
    EXPECT_EQ(restarted.library().sourceNumber(), 1);
    EXPECT_EQ(restarted.library().formatIndex(), 1);

    // ...and frames of the chosen format arrive.
    globals::g_Initial_Quality = 80;
    // The crop size is set before the capture is started, so it already holds for the first frame.
    restarted.set_HDMI_Crop(440, 1080);
    restarted.setDo_CROP(true);
    restarted.Capture_Run();
    // Frames can be stepped by hand only on the synthetic camera. The cast gives null for another
    // kind of source, and the check below stops the test then.
    auto* source = qobject_cast<platform::SyntheticCamera*>(restarted.library().source());
    ASSERT_NE(source, nullptr);
    // Two frames are produced on demand, without waiting for a clock, and pending events are
    // handled before counting. That makes the expected count exactly 2.
    source->step(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(restarted.HDMI_events(), 2);
    EXPECT_EQ(restarted.Crop_Width(), 440);
    restarted.Stop_Capture();
}

TEST_F(SourceWindow, SavedChoiceRowsAreMarkedAfterEnumeration)
{
    saveChoice(kHdmi, "2");
    // The saved choice is read after it was written and before the list is filled, so the
    // enumeration can mark the matching row.
    Read_Saved_Source();
    click("Command_enum2");
    QTreeWidgetItem* current = window().list()->currentItem();
    ASSERT_NE(current, nullptr);
    // Format number 2 stands in the second row, because the repeated format 1 is not listed. The
    // number in the column decides, not the position of the row.
    EXPECT_EQ(current->text(2), QStringLiteral("2"));
    EXPECT_EQ(current->foreground(1).color(), QColor(Qt::blue));
    EXPECT_NE(window().list()->topLevelItem(0)->foreground(1).color(), QColor(Qt::blue));
}

TEST_F(SourceWindow, SelectDoneWithoutARowClickedAsksForOne)
{
    saveChoice(kHdmi, "0"); // saved in an earlier run: still no row clicked in this one
    int selections = 0;
    installCaptureHooks({.selectDone = [&] { ++selections; }});
    // The answer is queued because the click opens a message box. Afterwards the window must still
    // be open and the hook must not have run.
    m_dialogs.addAnswer("OK");
    click("Command_select_done");
    EXPECT_EQ(messages(), QStringList{"No video source selected!"});
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(selections, 0);
    installCaptureHooks({});
}

TEST_F(SourceWindow, CancelKeepsTheClickedChoiceAndIsClearedAtTheNextActivation)
{
    saveChoice(kHdmi, "0");
    click("Command_enum2");
    // Row 4 is the synthetic camera's format 2. Cancel does not bring back the HDMI choice saved
    // at the start; it only sets the flag and hides the window.
    clickRow(4);
    click("Command_Cancel");
    EXPECT_TRUE(window().m_was_Cancelled);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(saved("friendlyname"), syntheticName());
    EXPECT_EQ(saved("videoproperty"), QStringLiteral("2"));

    Form_select_Video& w = window();
    QEvent activate(QEvent::WindowActivate);
    // The activation is sent directly and handled before sendEvent returns. The window is not
    // shown again, so the event alone must clear the flag.
    QCoreApplication::sendEvent(&w, &activate);
    EXPECT_FALSE(w.m_was_Cancelled);
}

} // namespace

TEST_F(SourceWindow, GetPropGivesTheFormatTextOfEachFormatOfTheSelectedSource)
{
    platform::CaptureLibrary capture;
    // The library is used here without the window's list. Its format numbers count repeated
    // formats too, so index 2 is the 1280*720 one, while 3 is one past the end and gives the error
    // text, as -1 does.
    ASSERT_TRUE(capture.selectSource(1));
    EXPECT_EQ(Form_select_Video::Get_Prop(capture, 0), QStringLiteral("1920*1080/25"));
    EXPECT_EQ(Form_select_Video::Get_Prop(capture, 2), QStringLiteral("1280*720/50"));
    EXPECT_EQ(Form_select_Video::Get_Prop(capture, 3), QStringLiteral("Corrupt data!"));
    EXPECT_EQ(Form_select_Video::Get_Prop(capture, -1), QStringLiteral("Corrupt data!"));
}
