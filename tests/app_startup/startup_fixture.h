#pragma once
// A fresh program in an empty data folder: scripted questions, a clock that moves only while the
// program waits, a fixed "now" for the event log, and windows unloaded afterwards.
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"

#include <QDateTime>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class Form_HDMI_marathon_Startup;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a settings file with these "section/key=value" entries.
    void writeIni(const QStringList &entries);
    // Loads the start-up window (its load step runs the initialisation).
    Form_HDMI_marathon_Startup &loadStartup();
    // Shows it and lets its activation run.
    Form_HDMI_marathon_Startup &showStartup();
    // Event-log lines with the fixed date-and-time prefix removed (a line without it stays whole).
    QStringList eventLogTexts() const;
    QString iniPath() const;
    QStringList askedTexts() const;

    static inline const QDateTime kNow = QDateTime(QDate(2024, 5, 17), QTime(9, 30, 15));
    strivela::test::TempDataDir m_dir;
    platform::ScriptedDialogs m_dialogs;
    platform::ManualClock m_clock{1000};
    int m_endedWith = -1;
};
