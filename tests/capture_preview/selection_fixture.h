/*
 * Gives a test of the source selection a world of its own: a temporary data folder, scripted
 * message boxes and a capture provider that lists what the test puts in. SetUp hangs these members
 * into the program's global hooks, and TearDown closes the windows before it takes them out again.
 * The helpers write and read the saved choice in the INI file and collect what was told to the
 * operator. A derived fixture has to call this SetUp first and then fill the provider's entries.
 */
#pragma once
// Own data folder, scripted questions and a listed capture provider for one test.
#include "common/error_handler.h"
#include "common/error_report_window.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/window_registry.h"
#include "capture/capture_globals.h"
#include "platform/dialogs.h"
#include "tests/capture_preview/listed_sources.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

class SelectionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        globals::resetToDefaults();
        globals::setDataFolder(m_data.path());
        capture_globals::g_Current_FriendlyName.clear();
        capture_globals::g_Current_PropertyString.clear();
        platform::setDialogs(&m_dialogs);
        platform::setCaptureProvider(&m_provider);
        error_handler::setDevelopmentStop([](const QString&) {});
        WindowRegistry::instance().setOnEmpty([] {});
    }
    void TearDown() override
    {
        WindowRegistry::instance().unloadAll();
        // Objects given to deleteLater() are deleted only by an event loop, and none runs here.
        // Sending the pending deletions by hand destroys them while the dialogs and the provider
        // are still in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The global hooks hold plain pointers to members of this fixture, so they must be cleared
        // before the members are destroyed.
        platform::setCaptureProvider(nullptr);
        platform::setDialogs(nullptr);
        globals::resetToDefaults();
    }

    void saveChoice(const QString& name, const QString& format)
    {
        // A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(Write_INI("capturesettings", "friendlyname", name, globals::g_INI_Path), 1);
        ASSERT_EQ(Write_INI("capturesettings", "videoproperty", format, globals::g_INI_Path), 1);
    }
    QString saved(const char* key) const { return Read_INI("capturesettings", QString::fromLatin1(key), globals::g_INI_Path); }

    // Texts of the message boxes asked so far.
    QStringList messages() const
    {
        QStringList texts;
        for (const auto& q : m_dialogs.questions())
            texts << q.text;
        return texts;
    }
    // The error report shown since the start of the test, joined; empty when none.
    QString errorReport() const
    {
        auto* window = WindowRegistry::instance().ifLoaded<KXV_error_form>();
        return window ? window->reportLines().join(QLatin1Char('\n')) : QString();
    }

    strivela::test::TempDataDir m_data;
    platform::ScriptedDialogs m_dialogs;
    ListedProvider m_provider;
};
