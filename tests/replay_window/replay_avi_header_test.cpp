// The Debug command "Lanes Visible false" of the replay window on a DV-in-AVI file with the program's own "KXXM" chunk:
// stored in the chunk, no error report, the movie untouched.
#include "replay_window_fixture.h"

#include "common/error_handler.h"
#include "tests/videofile/legacy_fixtures.h"

#include <QAction>

TEST_F(ReplayWindowTest, HeaderCommandsOnAnAviWithItsXmlChunk)
{
    const QByteArray dv = legacy_fixtures::makeDv(s_data->path(), 25, 3);
    ASSERT_EQ(dv.size(), 3 * 144000) << "ffmpeg could not make the DV fixture";
    const QString path = s_data->file(QStringLiteral("race.avi"));
    ASSERT_TRUE(legacy_fixtures::writeFile(path, legacy_fixtures::wrapInAvi(s_data->path(), dv)));
    {
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        ASSERT_TRUE(f.Append_XML_header());
        f.Close_File();
    }
    const qint64 length = QFileInfo(path).size();
    std::vector<QString> reports;
    error_handler::setReportSink([&](const QString &text, int number, const QString &location) {
        reports.push_back(QString::number(number) + u' ' + location + u' ' + text);
    });
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    // The judging commands ("Set event", "Set Heat start") are tested on the video file object.
    window().findChild<QAction *>(QStringLiteral("item_lanes_visible_false"))->trigger();
    window().Close_File();
    error_handler::setReportSink({});
    EXPECT_TRUE(reports.empty()) << reports.front().toStdString();
    EXPECT_EQ(QFileInfo(path).size(), length);
    cls_VideoFile_handler check;
    ASSERT_TRUE(check.Open_File(path));
    EXPECT_FALSE(check.Lanes_Visible());
}
