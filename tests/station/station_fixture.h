/*
 * Gives each test a fresh capture station on a synthetic camera, with a manual clock, scripted
 * dialogs and a temporary data folder. SetUp installs these before it builds the station and
 * starts the camera; TearDown destroys the station first and only then releases them. Tests move
 * time through frames() and newFile() and read what the station told the operator through
 * messages().
 */
#pragma once
#include "lanes/lane_model.h"
#include "tests/station/station_test_support.h"

#include <gtest/gtest.h>

class StationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        station_test::useSyntheticCamera();
        station_test::setGlobals(dataDir.path());
        captureFolder = QDir(dataDir.path()).filePath(QStringLiteral("capture"));
        QDir().mkpath(captureFolder);
        platform::setClock(&clock);
        platform::setDialogs(&dialogs);
        time_text::setDateTimeSource([this] { return now; });
        capture_fault::setFlushEvents([] {});
        station::resetLinks();
        laneModel() = LaneModel(); // each test reads the lanes from its own settings file
        st = std::make_unique<station::CaptureStation>();
        st->setCaptureFolder(captureFolder);
        st->Set_OBJ_Capture_Crop();
        st->Start_Camera();
    }
    void TearDown() override
    {
        st.reset();
        station_test::releaseSeams();
    }
    void frames(int n) { station_test::frames(*st, clock, n); }
    // Camera running with a measured rate, heat ID typed, New file pressed.
    void newFile(int panel, const QString &heatId)
    {
        // The 140 frames are sent only while no rate is measured, so a second New file in the same
        // run adds none.
        if (st->camera()->Measured_fps() <= 0)
            frames(140);
        st->setHeatId(panel, heatId);
        clock.advance(2500);
        st->Command_newFile_Click(panel);
    }
    QStringList messages() const
    {
        QStringList out;
        for (const auto &q : dialogs.questions())
            out << q.text;
        return out;
    }

    QTemporaryDir dataDir;
    QString captureFolder;
    platform::ManualClock clock{100000};
    platform::ScriptedDialogs dialogs;
    QDateTime now{QDate(2020, 1, 8), QTime(10, 11, 12)};
    std::unique_ptr<station::CaptureStation> st;
};
