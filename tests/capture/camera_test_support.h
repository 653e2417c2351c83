/*
 * Gives each test a fresh camera in surroundings it controls. SetUp installs the fixture's members
 * as the process-wide clock, dialogs and provider before it creates the camera. TearDown destroys
 * the camera first, while they are still in place, and then clears them, because they die with the
 * fixture.
 */
#pragma once
// A camera object on a fake source, with the clock, time of day, data folder and dialogs
// of the test.
#include "capture/capture_hooks.h"
#include "common/globals.h"
#include "common/time_text.h"
#include "capture/capture_fault.h"
#include "capture/cls_capture_hdmi.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "tests/capture/fake_capture_source.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class CameraTest : public ::testing::Test {
protected:
    explicit CameraTest(platform::CaptureFormat format = makeFormat(64, 48)) : provider(format) {}

    void SetUp() override
    {
        globals::resetToDefaults();
        globals::setDataFolder(dataDir.path());
        platform::setClock(&clock);
        platform::setDialogs(&dialogs);
        platform::setCaptureProvider(&provider);
        time_text::setDateTimeSource([] { return QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0)); });
        capture_fault::setFlushEvents([] {});
        camera = std::make_unique<cls_Capture_HDMI>();
        camera->setID_string(QStringLiteral("obj_Capture_HDMI"));
    }
    void TearDown() override
    {
        camera.reset();
        platform::setCaptureProvider(nullptr);
        platform::setDialogs(nullptr);
        platform::setClock(nullptr);
        time_text::setDateTimeSource({});
        capture_fault::setFlushEvents({});
        installCaptureHooks({});
    }
    // Valid only once the provider has opened a source, which sets last; until then last is null.
    FakeCaptureSource& source() { return *provider.last; }
    // A log file that can't be opened reads as empty text, so a contains() check fails without
    // stopping the test.
    QString eventLog() const
    {
        QFile f(dataDir.filePath(globals::kEventLogFileName));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    QTemporaryDir dataDir;
    platform::ManualClock clock{100000};
    platform::ScriptedDialogs dialogs;
    FakeProvider provider;
    std::unique_ptr<cls_Capture_HDMI> camera;
};
