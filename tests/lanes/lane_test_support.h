/*
 * Gives each lane test fresh global settings and a temporary folder, so that it reads and writes
 * its own INI file and log. SetUp resets the globals before it points them at the folder, and the
 * INI path taken from them then serves the read and write helpers. TearDown resets the globals
 * again.
 */
#pragma once
// A data folder with its own settings file and event log for one test.
#include "common/event_log.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "tests/support/test_support.h"

#include <QStringList>
#include <gtest/gtest.h>

class LaneSettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        globals::resetToDefaults();
        globals::setDataFolder(m_data.path());
        m_ini = globals::g_INI_Path;
    }
    void TearDown() override { globals::resetToDefaults(); }

    void set(const QString &section, const QString &key, const QString &value)
    {
        ASSERT_EQ(Write_INI(section, key, value, m_ini), 1);
    }
    void setCanoe(const QString &key, const QString &value) { set(QStringLiteral("Canoe"), key, value); }
    QString canoe(const QString &key) const { return Read_INI(QStringLiteral("Canoe"), key, m_ini); }

    // Event lines without their leading date and time.
    QStringList eventTexts() const
    {
        QStringList texts;
        const QString log = QString::fromLatin1(strivela::test::readAll(event_log::path()));
        for (const QString &line : log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            // Lines with none of the three markers are dropped. The first marker in list order
            // that occurs sets the cut, so "10:00 Load_a" becomes "Load_a".
            for (const char *marker : {"Load_", "Save_", "Lane_Zero"}) {
                const int at = line.indexOf(QLatin1String(marker));
                if (at >= 0) {
                    texts << line.mid(at);
                    break;
                }
            }
        }
        return texts;
    }

    strivela::test::TempDataDir m_data;
    QString m_ini;
};
