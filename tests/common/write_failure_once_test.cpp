// A data folder that disappears makes every event-log and settings write fail: each kind of
// failure is told once per run of failures, and again once a write has gone through in between.
#include "common/event_log.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Keeps the data folder one level below the temporary folder, so that a test can remove and
// recreate it while the temporary folder itself stays.
class WritesWithoutDataFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDialogs(&m_dialogs);
        ASSERT_TRUE(QDir().mkpath(m_data));
        globals::setDataFolder(m_data);
    }
    void TearDown() override
    {
        platform::setDialogs(nullptr);
        globals::resetToDefaults();
    }
    // Gives the texts of the questions from index mark on; mark is the question count taken before
    // the step under test.
    QStringList askedSince(size_t mark) const
    {
        QStringList texts;
        for (size_t i = mark; i < m_dialogs.questions().size(); ++i)
            texts << m_dialogs.questions()[i].text;
        return texts;
    }

    // The order of these members matters: m_data is built from m_dir and m_ini from m_data, and
    // members are initialised in the order of declaration.
    strivela::test::TempDataDir m_dir;
    const QString m_data = m_dir.file(QStringLiteral("data"));
    const QString m_ini = QDir(m_data).filePath(globals::kIniFileName);
    platform::ScriptedDialogs m_dialogs;
};

TEST_F(WritesWithoutDataFolder, EachKindOfFailureIsToldOncePerRunOfFailures)
{
    // The second round shows that the successful writes at the end of the first make both messages
    // due again.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(QDir(m_data).removeRecursively());
        const size_t mark = m_dialogs.questions().size();
        // One answer for each kind of failure; a further question would find no answer prepared.
        m_dialogs.answerMessage(platform::vbOK);
        m_dialogs.answerMessage(platform::vbOK);
        for (int i = 0; i < 4; ++i) {
            Write_Event_Log(QStringLiteral("lost event %1").arg(i));
            // The result is 0 at each failed attempt, also when no message is shown for it.
            EXPECT_EQ(Write_INI(QStringLiteral("settings"), QStringLiteral("videodelay"), QString::number(i), m_ini), 0);
        }
        const QStringList told = askedSince(mark);
        // Four passes with two failing writes each make eight failures, but only two questions.
        ASSERT_EQ(told.size(), 2) << told.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(told[0], QStringLiteral("Log errorPath not found 76"));
        EXPECT_TRUE(told[1].startsWith(QStringLiteral("Writing to INI file failed! Path = ") + m_ini)) << told[1].toStdString();

        // The folder is back: the writes go through, silently.
        ASSERT_TRUE(QDir().mkpath(m_data));
        Write_Event_Log(QStringLiteral("kept event"));
        EXPECT_EQ(Write_INI(QStringLiteral("settings"), QStringLiteral("videodelay"), QStringLiteral("300"), m_ini), 1);
        // Still the two questions of the failures, so the successful writes asked nothing.
        EXPECT_EQ(askedSince(mark).size(), 2);
        EXPECT_TRUE(strivela::test::readAll(event_log::path()).endsWith("kept event\r\n"));
        EXPECT_EQ(Read_INI(QStringLiteral("settings"), QStringLiteral("videodelay"), m_ini), QStringLiteral("300"));
    }
    EXPECT_TRUE(m_dialogs.unexpectedQuestions().isEmpty());
}

} // namespace
