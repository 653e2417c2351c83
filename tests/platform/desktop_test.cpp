/*
 * Checks the links and folders handed to the desktop, and the screen saver switch. A recorder is
 * registered as Qt's handler for mailto and file URLs, so an opened URL ends up in its list
 * instead of starting a program. The tests compare that list with what was asked for, and a
 * refused URL must leave it as it was.
 */
#include "platform/desktop.h"
#include "tests/support/test_support.h"

#include <QDesktopServices>
#include <QObject>
#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's handlers, so no program is started.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// Registers the recorder for both schemes and takes it out again at the end. The recorder has to
// be created first, so that it outlives its registration.
struct HandlerGuard {
    explicit HandlerGuard(UrlRecorder *r)
    {
        // Qt calls the handler by its slot name, so the text must match the slot open of a class
        // with Q_OBJECT.
        QDesktopServices::setUrlHandler("mailto", r, "open");
        QDesktopServices::setUrlHandler("file", r, "open");
    }
    ~HandlerGuard()
    {
        QDesktopServices::unsetUrlHandler("mailto");
        QDesktopServices::unsetUrlHandler("file");
    }
};

} // namespace

TEST(Desktop, MailtoLinkIsPercentEncoded)
{
    // The body holds "&", "=" and "?", which would start new mail fields if left bare. Encoded,
    // "cc=x@y" and "bcc=z" stay part of the text.
    const QUrl url = platform::mailtoUrl("support@example.org", "Strivela_HDMI, Full v. error",
                                         "Line 1\r\nLine 2 & cc=x@y?bcc=z");
    EXPECT_EQ(url.toEncoded(), QByteArray("mailto:support@example.org?Subject=Strivela_HDMI%2C%20Full%20v.%20error"
                                          "&Body=Line%201%0D%0ALine%202%20%26%20cc%3Dx%40y%3Fbcc%3Dz"));
    EXPECT_EQ(url.scheme(), "mailto");
}

TEST(Desktop, OpensMailAndFoldersThroughTheDesktopOnly)
{
    UrlRecorder recorder;
    HandlerGuard guard(&recorder);
    strivela::test::TempDataDir dir;

    const QUrl mail = platform::mailtoUrl("a@b.c", "s", "b");
    EXPECT_TRUE(platform::openMailto(mail));
    EXPECT_TRUE(platform::openFolder(dir.path()));
    ASSERT_EQ(recorder.urls.size(), 2);
    EXPECT_EQ(recorder.urls[0], mail);
    EXPECT_EQ(recorder.urls[1], QUrl::fromLocalFile(dir.path()));

    QString error;
    // A file handler is registered, yet openMailto refuses the URL for its scheme; the count of 2
    // at the end shows nothing reached the handler.
    EXPECT_FALSE(platform::openMailto(QUrl("file:///etc/passwd"), &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(platform::openFolder(dir.file("missing"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(recorder.urls.size(), 2);
}

TEST(Desktop, ScreenSaverInhibitKeepsItsState)
{
    EXPECT_FALSE(platform::screenSaverInhibited());
    platform::setScreenSaverInhibited(true);
    EXPECT_TRUE(platform::screenSaverInhibited());
    platform::setScreenSaverInhibited(false);
    EXPECT_FALSE(platform::screenSaverInhibited());
    EXPECT_FALSE(platform::screenSaverInhibitActive());
    platform::pokeScreenSaver(); // harmless without a desktop
}

#include "desktop_test.moc"
