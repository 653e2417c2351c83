// "Print Form" of the performance window: the window's picture on one page at the size it has on
// the screen, the clipboard cleared at the end; a refused page tells the operator.
#include "capture/capture_hooks.h"
#include "capture/form_hdmi_performance.h"
#include "common/globals.h"
#include "common/time_text.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Clicks "Print Form" with a simulated mouse press and checks both answers the print hook can
// give, page accepted and page refused. The fixture puts text on the clipboard and routes message
// boxes to a scripted object before each test. A test installs its own printPicture hook, shows
// the window, waits until it is exposed and only then clicks. TearDown takes the hooks and the
// dialogs away again, because both are global.
class PerformancePrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        globals::resetToDefaults();
        platform::setDialogs(&dialogs);
        // The clipboard starts filled, so the emptiness check at the end can only pass if printing
        // really cleared it.
        QApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void TearDown() override
    {
        installCaptureHooks({});
        platform::setDialogs(nullptr);
    }
    void clickPrint(Form_HDMI_performance &w)
    {
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Print Form")) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no Print Form button";
    }
    static bool clipboardEmpty()
    {
        const QMimeData *data = QApplication::clipboard()->mimeData();
        // Text and image are both looked at, since a picture left behind has no text and would
        // otherwise pass as empty.
        return !data || (data->text().isEmpty() && !data->hasImage());
    }
    platform::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(PerformancePrint, PrintsTheWindowAtItsScreenSizeAndClearsTheClipboard)
{
    std::vector<QImage> printed;
    installCaptureHooks({.printPicture = [&](const QImage &picture) {
        // The copy through the clipboard is there while the page is printed.
        EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage());
        printed.push_back(picture);
        return true;
    }});
    Form_HDMI_performance w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    clickPrint(w);
    ASSERT_EQ(printed.size(), 1u);
    // The window's size is in logical pixels and the picture's in device pixels: at a ratio of 2,
    // a window of 800 by 600 must give 1600 by 1200.
    EXPECT_EQ(printed[0].size(), w.size() * w.devicePixelRatio());
    EXPECT_TRUE(clipboardEmpty());
    EXPECT_TRUE(dialogs.questions().empty());
}

TEST_F(PerformancePrint, RefusedPageTellsThePrinterError)
{
    installCaptureHooks({.printPicture = [](const QImage &) { return false; }});
    // The answer is queued before the click, because the message is asked while the click is being
    // handled.
    dialogs.answerMessage(platform::vbOK);
    Form_HDMI_performance w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    clickPrint(w);
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions().back().text,
              QStringLiteral("Sorry can't print this time....\r\nWindows reports Printer error!"));
}
