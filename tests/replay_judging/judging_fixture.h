#pragma once
// A synthetic recording with a known heat start, opened for judging.
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "replay/attach_time.h"
#include "lanes/lane_collection.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"

#include <gtest/gtest.h>
#include <memory>

namespace judging_test {

// Frames are 40 ms apart on the capture clock from the heat start on; frame n has n frame events,
// the heat started at 1 event. With the default delay of 200 ms, frame n shows (n - 1) * 40 - 200.
constexpr int32_t kStartMill = 1000000;

inline int32_t elapsedOfFrame(int n) { return (n - 1) * 40 - 200; }

class JudgingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDialogs(&dialogs);
        platform::setClock(&clock);
        path = dir.file(QStringLiteral("RegattaHeat7 2024_05_01 10_00_00.kx3"));
        kx3synth::Options o;
        o.frames = 30;
        o.startMill = kStartMill;
        ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
        {
            cls_VideoFile_handler f;
            ASSERT_TRUE(f.Open_File(path));
            f.setStart_PC_mill(1, kStartMill);
            f.setStart_HDMI_events(1, 1);
            f.setHeat_ID(1, QStringLiteral("7"));
            f.setStart_Lane_Zero(false);
            f.setNum_Lanes(16);
            f.Write_XML_Header();
            f.Close_File();
        }
        open();
    }

    void TearDown() override
    {
        judging.reset();
        file.reset();
        platform::setDialogs(nullptr);
        platform::setClock(nullptr);
    }

    void open()
    {
        judging.reset();
        file = std::make_unique<cls_VideoFile_handler>();
        ASSERT_TRUE(file->Open_File(path));
        judging = std::make_unique<judging::Judging>(*file, lanes);
        judging->ops.displayedField = [this] { return shownFrame; };
        judging->ops.showTimes = [this](const QString &e, const QString &d) {
            elapsedCaption = e;
            deltaCaption = d;
        };
        judging->Complete_Result_Array();
    }

    // Shows frame n (its sample read) and works out its time, as the window does.
    void show(int n)
    {
        shownFrame = n;
        file->Read_RGB_sample(int16_t(n), false);
        judging->Update_Frame_Time();
        clock.advance(100);
    }

    // A fresh object on the file as stored.
    std::unique_ptr<cls_VideoFile_handler> reopened()
    {
        auto f = std::make_unique<cls_VideoFile_handler>();
        EXPECT_TRUE(f->Open_File(path));
        return f;
    }

    strivela::test::TempDataDir dir;
    QString path;
    platform::ScriptedDialogs dialogs;
    platform::ManualClock clock{5000};
    Lane_collection lanes;
    std::unique_ptr<cls_VideoFile_handler> file;
    std::unique_ptr<judging::Judging> judging;
    int shownFrame = 1;
    QString elapsedCaption, deltaCaption;
};

} // namespace judging_test
