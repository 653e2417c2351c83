// The capture window with its control box driven from outside through the box's socket in the
// data folder, and its start link switched on and spoken to over TCP.
#include "common/twips.h"
#include "platform/control_box.h"
#include "station/control_box_panel.h"
#include "station/start_link_panel.h"
#include "tests/station/capture_window_fixture.h"
#include "videofile/cls_videofile_handler.h"

#include <QAction>
#include <QGroupBox>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

class CaptureWindowDevicesTest : public CaptureWindowTest {
protected:
    // One command line to the box's socket, its reply without the line end.
    QByteArray box(const QByteArray &line)
    {
        // The connection is made with the first command and kept, so a test sends all its lines
        // over one socket. The window must already be loaded by then, as the socket lies in its
        // data folder.
        if (socket.state() != QLocalSocket::ConnectedState) {
            socket.connectToServer(QDir(dataDir.path()).filePath("strivela-box.sock"));
            EXPECT_TRUE(socket.waitForConnected(2000));
        }
        socket.write(line + '\n');
        socket.flush();
        // A reply can arrive in pieces, so they are gathered until the line end. The wait keeps
        // the event loop running, which lets the window act on the command meanwhile. After 3
        // seconds without a line end the caller gets whatever came and its comparison fails.
        QByteArray reply;
        (void)QTest::qWaitFor([&] {
            reply += socket.readAll();
            return reply.endsWith('\n');
        }, 3000);
        return reply.trimmed();
    }
    QLocalSocket socket;
};

} // namespace

TEST_F(CaptureWindowDevicesTest, AHeatArmedStartedAndCapturedFromTheBoxSocket)
{
    station::ControlBoxPanel &panel = form->controlBoxPanel();
    // The attach arrives through the event loop some time after loading, so it is waited for; the
    // commands below need an attached box.
    ASSERT_TRUE(QTest::qWaitFor([] { return globals::p_Phidget_Attached; }, 2000)); // attached after the load
    EXPECT_EQ(panel.Command_phidget().toolTip(), "Control box attached, serial 100001");
    clock.advance(5000); // the quiet time after load and attach

    QTest::keyClicks(pc(0).heatId, "7");
    clock.advance(2500);
    QTest::mouseClick(pc(0).newFile, Qt::LeftButton);
    const QString recording = pc(0).fileLabel->text();
    ASSERT_TRUE(QFile::exists(recording));

    // Arm, then the remote contact closes: the start; the LED follows the contact.
    EXPECT_EQ(box("input 1 1"), "ok");
    EXPECT_EQ(box("input 0 1"), "ok");
    // The digits run from channel 0 on the left: inputs 0 and 1 are closed, and output 0, the LED,
    // is on.
    EXPECT_EQ(box("state"), "attached 1 inputs 11000000 outputs 10000000 serial 100001");
    EXPECT_GT(form->station().panel(0).m_Start_PC_Mill, 0);
    EXPECT_FALSE(pc(0).startTime->text().isEmpty());

    // Input 5 works as a held button: closing it opens the segment and opening it again ends the
    // segment. The 30 frames stepped in between are the 30 the header must count.
    EXPECT_EQ(box("input 5 1"), "ok");
    EXPECT_TRUE(form->station().capturing());
    frames(30);
    EXPECT_EQ(box("input 5 0"), "ok");
    EXPECT_FALSE(form->station().capturing());

    cls_VideoFile_handler file;
    file.setFile_name(recording);
    file.Open_RGB_File();
    ASSERT_TRUE(file.File_open());
    EXPECT_EQ(file.Num_Header_RGB_frames(), 30);
    // The start given by the contact must have reached the recording's header, not just the panel.
    EXPECT_GT(file.Start_PC_Mill_time(1), 0);
    file.Close_File();
    // A message nobody expected would mean a step went wrong without failing a check above; its
    // text is printed.
    EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty()) << dialogs.unexpectedQuestions().join('|').toStdString();

    // Detach from outside: the status button goes black.
    EXPECT_EQ(box("detach"), "ok");
    EXPECT_EQ(panel.Command_phidget().toolTip(), "Control box not connected");
}

TEST_F(CaptureWindowDevicesTest, TestPanelShowsTheBoxAndTheLedLightsTheBox)
{
    station::ControlBoxPanel &panel = form->controlBoxPanel();
    ASSERT_TRUE(QTest::qWaitFor([] { return globals::p_Phidget_Attached; }, 2000));
    clock.advance(5000);
    EXPECT_FALSE(panel.Frame_Control_box().isVisible());
    panel.item_test_control_box().trigger();
    ASSERT_TRUE(panel.Frame_Control_box().isVisible());
    // The panel covers no heat panel and lies inside the window.
    const QRect testPanel = panel.Frame_Control_box().geometry();
    // Geometry is given in the parent's coordinates, so the panel can be compared only with the
    // parent's own rectangle and with its direct children.
    QWidget *central = panel.Frame_Control_box().parentWidget();
    EXPECT_TRUE(central->rect().contains(testPanel));
    int heats = 0;
    for (const QGroupBox *frame : central->findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly))
        if (frame->title().startsWith("Heat ")) {
            ++heats;
            EXPECT_FALSE(frame->geometry().intersects(testPanel)) << frame->title().toStdString();
        }
    // Guards the loop above: if no frame title matched, no overlap would have been looked for and
    // the loop would pass for nothing.
    EXPECT_EQ(heats, 3);
    EXPECT_EQ(panel.Label_attached().text(), "Box attached");
    EXPECT_EQ(box("input 0 1"), "ok");
    EXPECT_EQ(panel.Label_remote().palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(box("input 5 1"), "ok");
    // Shape 1 shows input 5, so the indicator numbers are not the input numbers.
    EXPECT_TRUE(panel.shapeOnShown(1));
    EXPECT_FALSE(form->station().capturing()); // the panel only shows
    // The remote contact is opened first so that it does not light the LED; the output below then
    // comes from the mouse press alone.
    EXPECT_EQ(box("input 0 0"), "ok");
    QTest::mousePress(&panel.Picture_LED(), Qt::LeftButton);
    EXPECT_TRUE(box("state").contains("outputs 10000000"));
    QTest::mouseRelease(&panel.Picture_LED(), Qt::LeftButton);
    EXPECT_TRUE(box("state").contains("outputs 00000000"));
}

TEST_F(CaptureWindowDevicesTest, ActivateTcpShowsTheRemotePanelAndTalksPlainText)
{
    // The standard port taken (another program, another test): this window's link listens all the same.
    QTcpServer blocker;
    (void)blocker.listen(QHostAddress::Any, station::StartLink::kPort);
    station::StartLinkPanel &link = form->startLinkPanel();
    const int before = form->centralWidget()->height();
    link.item_tcp().trigger();
    ASSERT_TRUE(link.item_tcp().isChecked());
    QGroupBox *remote = form->findChild<QGroupBox *>("Frame_Remote");
    ASSERT_TRUE(remote && remote->isVisible());
    EXPECT_GT(form->centralWidget()->height(), before);
    EXPECT_EQ(form->Label_tcp_status().text(), "Listening");
    EXPECT_FALSE(link.Label_local_ip().text().isEmpty());

    QTcpSocket client;
    // The link had to pick another port, so the client asks it for the one in use.
    client.connectToHost(QHostAddress::LocalHost, form->startLink().port());
    EXPECT_NE(form->startLink().port(), station::StartLink::kPort);
    ASSERT_TRUE(client.waitForConnected(3000));
    // The client counts as connected once the system has completed the handshake. The link learns
    // of it only through its event loop, so its side is waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->startLink().connected(); }, 3000));
    client.write("<b>bold</b>%\n");
    client.flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.Text_from_client().toPlainText().isEmpty(); }, 3000));
    // The tags must appear as typed and not as bold text, and the percent sign that ends the
    // message is not shown.
    EXPECT_EQ(link.Text_from_client().toPlainText(), "<b>bold</b>\n\n");
    EXPECT_EQ(form->Label_tcp_status().text(), "Connected");

    QTest::keyClick(&link.Text_from_client(), Qt::Key_X); // refused
    EXPECT_EQ(link.Text_from_client().toPlainText(), "<b>bold</b>\n\n");

    QTest::mouseClick(&link.Text_to_send(), Qt::RightButton);
    // A right click on the field fills in a ready-made message; the next line replaces it, so only
    // "hi" is sent.
    EXPECT_EQ(link.Text_to_send().text(), "This is a test message from the goal house!");
    link.Text_to_send().setText("hi");
    QTest::mouseClick(&link.Command_send(), Qt::LeftButton);
    // The text goes out with the time in front and two percent signs behind. The end mark tells
    // the loop below that the message is complete, as it may arrive in pieces.
    QByteArray wire;
    (void)QTest::qWaitFor([&] {
        wire += client.readAll();
        return wire.endsWith("%%");
    }, 3000);
    EXPECT_EQ(wire, "10:11:12 hi%%");
    EXPECT_TRUE(link.Text_To_Client().toPlainText().startsWith("10:11:12 hi"));

    link.item_tcp().trigger(); // off: panel hidden, client dropped
    EXPECT_FALSE(remote->isVisible());
    // The client hears of the closed connection only when events are processed, so its state is
    // waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }, 3000));
}
