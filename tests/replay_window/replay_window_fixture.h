/*
 * Sets up tests that share a window, so what a test switches there is still switched for the next
 * one unless the test puts it back. The suite makes a temporary data folder and names it to the
 * globals before SetUp first asks for the window; scripted dialogs are installed anew for each
 * test. A test usually calls record(), may stamp lanes into the file's header, then opens the file
 * in the window and reads pixels back from the large picture.
 */
#pragma once
// Opens synthetic recordings in the one replay window, as the operator does.
#include "common/globals.h"
#include "common/picture_box.h"
#include "header/cls_xml_header.h"
#include "platform/dialogs.h"
#include "replay/frm_kanot_2.h"
#include "lanes/lane_model.h"
#include "videofile/program_video_file.h"
#include "common/replay_globals.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

class ReplayWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_data = std::make_unique<strivela::test::TempDataDir>();
        globals::setDataFolder(s_data->path());
        replay::g_Max_Picture_Height = 1000;
        Frm_kanot_2::setCommandLine({});
    }
    static void TearDownTestSuite() { s_data.reset(); }

    void SetUp() override
    {
        platform::setDialogs(&m_dialogs);
        window().show();
    }
    // Closing comes first, so that a question asked while closing still reaches the scripted
    // dialogs and is reported below. The pointer is then withdrawn because m_dialogs ends with the
    // test while the window lives on.
    void TearDown() override
    {
        window().Close_File();
        platform::setDialogs(nullptr);
        EXPECT_TRUE(m_dialogs.unexpectedQuestions().isEmpty()) << m_dialogs.unexpectedQuestions().join("|").toStdString();
    }

    static Frm_kanot_2 &window() { return form<Frm_kanot_2>(); }

    // A recording in the data folder made through the real video file object.
    QString record(const QString &name, const kx3synth::Options &options)
    {
        const QString path = s_data->file(name);
        QFile::remove(path);
        const QString failure = kx3synth::makeRecording(path, options);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        return path;
    }

    // Changes a recording's header as the capture station does.
    template <class Edit> static void editHeader(const QString &path, Edit edit)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, and then the
        // header is not written.
        cls_VideoFile_handler file;
        file.setFile_name(path);
        file.Open_RGB_File();
        ASSERT_TRUE(file.File_open());
        edit(file.header());
        file.Write_XML_Header();
        file.Close_File();
    }

    // Puts a goal line and lane markers into a recording's header, both shown.
    static void stampLanes(const QString &path, int x1, int y1, int x2, int y2, const QList<QPoint> &lanes)
    {
        editHeader(path, [&](Cls_XML_header &h) { stampLanesInto(h, x1, y1, x2, y2, lanes); });
    }
    // Lane numbers start at 1 while the list starts at 0, so lanes[0] becomes lane 1.
    static void stampLanesInto(Cls_XML_header &h, int x1, int y1, int x2, int y2, const QList<QPoint> &lanes)
    {
        h.Show_goalline(true);
        h.Lanes_Visible(true);
        h.Set_Goalline(x1, y1, x2, y2);
        h.Num_Lanes(int16_t(lanes.size()));
        h.Start_lane(1);
        for (int i = 0; i < lanes.size(); ++i)
            h.Lane_pos(int16_t(i + 1), lanes[i].x(), lanes[i].y());
    }

    QLabel *labelNamed(const char *name) const { return window().findChild<QLabel *>(QString::fromLatin1(name)); }
    QRgb pixelAt(int x, int y) const { return window().Picture_large().image().pixel(x, y); }

    static inline std::unique_ptr<strivela::test::TempDataDir> s_data;
    platform::ScriptedDialogs m_dialogs;
};

// Colours of the synthetic pictures survive JPEG only approximately.
inline bool near(QRgb pixel, int r, int g, int b, int tolerance = 60)
{
    // With the default tolerance a red of 255 matches from 195 upwards. Every channel has to
    // match.
    return std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance &&
           std::abs(qBlue(pixel) - b) <= tolerance;
}
