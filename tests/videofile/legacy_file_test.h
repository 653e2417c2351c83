#pragma once
// What the older-format tests share: a data folder of their own, scripted dialogs, and files
// written into that folder.
#include "common/globals.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"
#include "tests/videofile/legacy_fixtures.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace legacy_fixtures {

class LegacyFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDialogs(&dialogs);
        globals::g_Data_Folder = dir.path(); // the event log goes there
    }
    void TearDown() override { platform::setDialogs(nullptr); }

    QString put(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.file(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &q : dialogs.questions())
            texts << q.text;
        return texts;
    }

    strivela::test::TempDataDir dir;
    platform::ScriptedDialogs dialogs;
};

// The same, with three PAL DV frames made by ffmpeg.
class PalDvFileTest : public LegacyFileTest {
protected:
    void SetUp() override
    {
        LegacyFileTest::SetUp();
        pal = makeDv(dir.path(), 25, 3);
        ASSERT_EQ(pal.size(), 3 * 144000) << "ffmpeg could not make the DV fixture";
        palFrames = splitFrames(pal, 144000);
    }

    QByteArray pal;
    std::vector<QByteArray> palFrames;
};

} // namespace legacy_fixtures
