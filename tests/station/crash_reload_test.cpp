// Kill the program while it captures, start again, reload the heat: every complete record counts.
#include "tests/station/station_fixture.h"
#include "header/cls_xml_header.h"
#include "videofile/kx3_format.h"

#include <QFileInfo>
#include <QProcess>

using namespace station;

TEST_F(StationTest, KilledWhileCapturingTheReloadedHeatKeepsEveryCompleteFrame)
{
    // The child works in the same data and capture folders, so this process gives up its own
    // station first.
    st.reset();
    QProcess child;
    child.start(QStringLiteral(STATION_CAPTURE_CHILD), {dataDir.path(), captureFolder});
    ASSERT_TRUE(child.waitForStarted(10000));
    QString path;
    int written = 0;
    // Ends at 40 reported frames, or when 20 seconds bring no output. Lines already buffered are
    // read first, since waiting for new data would pass them by.
    while (written < 40) {
        if (!child.canReadLine() && !child.waitForReadyRead(20000))
            break;
        while (child.canReadLine()) {
            const QString line = QString::fromLocal8Bit(child.readLine()).trimmed();
            if (line.startsWith(QStringLiteral("path ")))
                path = line.mid(5);
            else if (line.startsWith(QStringLiteral("frames ")))
                written = line.mid(7).toInt();
        }
    }
    child.kill();
    // The child must be gone before the file is touched, or it could still write behind the added
    // bytes.
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_FALSE(path.isEmpty()) << child.readAllStandardError().toStdString();
    ASSERT_GE(written, 40);
    // Half a record as a write cut short would leave it.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(1000, '\0'));
    }

    st = std::make_unique<CaptureStation>();
    st->setCaptureFolder(captureFolder);
    dialogs.answerMessage(platform::vbOK);
    ASSERT_TRUE(st->Offer_Reload());
    EXPECT_EQ(heatState(st->panel(0)), HeatState::Reloaded);
    EXPECT_EQ(st->panel(0).heatId, QStringLiteral("K1"));

    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    ASSERT_TRUE(f.File_open());
    const int frames = f.Num_Header_RGB_frames();
    EXPECT_GE(frames, written); // every frame reported written is in the recording
    EXPECT_FALSE(f.RGB_Numsamples_error());
    EXPECT_EQ(f.header().Segments_no(), 1); // the segment the kill cut short
    EXPECT_EQ(st->panel(0).segments, 1);
    // The reload has to cut off the 1000 stray bytes: what is left is the header block and whole
    // records, with nothing behind the last.
    EXPECT_EQ(QFileInfo(path).size(), kx3::kHeaderBlockSize + int64_t(frames) * f.Read_RGB_Sample_size());
    // The event counter must rise from record to record, so a frame stored twice or out of order
    // is found even when the number of frames is right.
    int32_t previous = 0;
    for (int16_t n = 1; n <= frames; ++n) {
        f.Read_RGB_sample(n, true);
        ASSERT_TRUE(f.Sample_valid()) << n;
        EXPECT_GT(f.Capture_HDMI_events(), previous);
        previous = f.Capture_HDMI_events();
    }
    f.Close_File();
}
