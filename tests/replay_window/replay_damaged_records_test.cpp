// A recording whose second record is damaged opens in the replay window: the damaged record is
// named once, and every other frame is shown.
#include "tests/replay_window/replay_window_fixture.h"
#include "videofile/kx3_format.h"

#include <QtEndian>

TEST_F(ReplayWindowTest, DamagedSecondRecordIsNamedAndEveryOtherFrameShown)
{
    kx3synth::Options o;
    o.width = 320;
    o.height = 240;
    o.frames = 8;
    o.bufferSize = 30000;
    o.interlaced = true;
    const QString path = record(QStringLiteral("Damaged Heat.kx3"), o);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(kx3::kHeaderBlockSize + 30058 + 32)); // record 2's JPEG length
        QByteArray minusOne(4, '\xff');
        ASSERT_EQ(f.write(minusOne), 4);
    }
    m_dialogs.answerMessage(platform::vbOK);
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    ASSERT_FALSE(m_dialogs.questions().empty());
    EXPECT_TRUE(m_dialogs.questions().back().text.startsWith(QStringLiteral("Damaged records in ") + path +
                                                              QStringLiteral(": 2.")))
        << m_dialogs.questions().back().text.toStdString();
    EXPECT_EQ(window().sliderMaximum(), 16);
    // The white bar of frame n stands at x = 7n.
    for (const int frame : {1, 3, 5, 8}) {
        window().setSliderValue(2 * frame - 1);
        EXPECT_EQ(obj_KX3_Player().KX3_Displayed_Frame(), frame);
        EXPECT_TRUE(near(pixelAt(7 * frame + 4, 150), 255, 255, 255)) << "frame " << frame;
        EXPECT_TRUE(near(pixelAt(160, 20), 255, 0, 0)) << "frame " << frame;
    }
}
