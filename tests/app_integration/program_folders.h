#pragma once
// What the whole-program tests share: a data folder and a capture folder of their own, the synthetic
// camera saved in the settings, the test's own reading of recordings kept apart from the program,
// and the lines of the program's dialog log they expect.
#include "platform/dialogs.h"
#include "tests/support/test_support.h"

#include <QString>
#include <gtest/gtest.h>

namespace strivela::test {

// Generous: the machine may be busy with other builds and tests.
inline constexpr int kRunTimeoutMs = 240000;
// New file is refused until the camera's rate is measured over its first 131 frames: 5.2 s at the
// 25 f/s the source window limits the camera to by default.
inline const QString kWaitForRate = QStringLiteral("wait:12000");
// The one question of a run that goes as planned.
inline const QString kExitQuestion =
    QStringLiteral("msgbox\tStrivela Exit\tExiting Strivela_HDMI, are you sure?\tOK\n");

// A message of the program, answered OK, as its dialog log holds it.
QString message(const QString &text);

class ProgramFoldersTest : public ::testing::Test {
protected:
    // Makes the data and the capture folder.
    void SetUp() override;
    void TearDown() override;

    // What the source window and the folder chooser would have saved on an earlier run: the camera,
    // the capture folder.
    bool saveSyntheticCamera() const;
    // The test's own reading of the recordings asks nothing and logs apart from the program.
    bool readRecordingsApart();
    // The one recording of heat id in the capture folder; empty when there is none or more.
    QString recordingOf(const QString &id) const;

    TempDataDir m_dir;
    const QString m_data = m_dir.file(QStringLiteral("data"));
    const QString m_capture = m_dir.file(QStringLiteral("capture"));
    platform::ScriptedDialogs m_readerDialogs;

private:
    bool m_readingApart = false;
};

} // namespace strivela::test
