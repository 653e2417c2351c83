#pragma once
// The capture window loaded and shown offscreen on the synthetic camera, driven as the operator does.
#include "common/ini_access.h"
#include "station/form_capture_multi_file.h"
#include "tests/station/station_test_support.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

class CaptureWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The start link on a free port of its own: test programs run side by side.
        qputenv("STRIVELA_START_LINK_PORT", "0");
        station_test::useSyntheticCamera();
        station_test::setGlobals(dataDir.path());
        const QString folder = QDir(dataDir.path()).filePath(QStringLiteral("capture"));
        QDir().mkpath(folder);
        Write_INI(QStringLiteral("Canoe"), QStringLiteral("save_folder1"), folder, globals::g_INI_Path);
        Write_INI(QStringLiteral("Canoe"), QStringLiteral("event_name"), QStringLiteral("REGATTA"), globals::g_INI_Path);
        platform::setClock(&clock);
        platform::setDialogs(&dialogs);
        time_text::setDateTimeSource([this] { return now; });
        capture_fault::setFlushEvents([] {});
        // Waits on the capture clock (the load's 500 ms) pass on the manual clock.
        time_text::setSleepSliceHook([this] { clock.advance(10); });
        station::resetLinks();
        form = std::make_unique<Form_capture_multi_file>();
        form->formLoad();
        form->show(); // the activation starts the camera
        frames(140);
    }
    void TearDown() override
    {
        form.reset();
        station_test::releaseSeams();
        time_text::setSleepSliceHook({});
    }
    void frames(int n) { station_test::frames(form->station(), clock, n); }
    const Form_capture_multi_file::PanelControls &pc(int i) const { return form->panelControls(i); }
    static bool active(QWidget *w)
    {
        return w->autoFillBackground() && w->palette().color(QPalette::Window) == Form_capture_multi_file::kActiveColour;
    }
    static QColor textColour(QWidget *w) { return w->palette().color(QPalette::WindowText); }

    QTemporaryDir dataDir;
    QDateTime now{QDate(2020, 1, 8), QTime(10, 11, 12)};
    platform::ManualClock clock{100000};
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<Form_capture_multi_file> form;
};

