#pragma once
// A fresh program state for each test: own data folder and settings file, scripted dialogs.
#include "platform/dialogs.h"
#include "tests/support/test_support.h"

#include <QString>
#include <gtest/gtest.h>

namespace strivela::test {

class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the settings file with these lines (CR LF joined).
    void writeIni(const QStringList &lines);
    QString iniValue(const QString &section, const QString &key) const;
    QString eventLog() const;
    // The texts of the questions asked so far.
    QStringList questionTexts() const;

    TempDataDir m_dir;
    platform::ScriptedDialogs m_dialogs;
};

} // namespace strivela::test
