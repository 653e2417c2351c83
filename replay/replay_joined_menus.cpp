// The replay window's entries whose work is done by what joins the window: the judging, the
// boat detection and the program around it. The window lists them; each runs through the
// judging interface or a hook, and does nothing while that is not joined.
#include "replay/frm_kanot_2.h"

#include "common/globals.h"
#include "common/menu_helpers.h"
#include "replay/elapsed_time.h"

#include <QAction>
#include <QMenu>

#include <functional>

// Adds the entries for the judging, the boat detection and the timing method to menus that must
// already exist, so buildMenus calls it after creating them and before ordering the entries. Two
// local helpers cover the common cases: one sends a JudgingCommand to m_judging, the other calls a
// hook of m_hooks.autoDetect. Both look up their target when the entry is clicked, so judging and
// hooks may be joined after the menus are built. The timing entries need no hook: they set the
// timing method and then run the slider's scroll handler.
void Frm_kanot_2::buildJoinedMenus()
{
    auto judged = [this](QMenu *menu, const QString &name, const QString &text, JudgingCommand command) {
        addMenuItem(menu, this, name, text, [this, command] {
            if (m_judging)
                m_judging->command(*this, command);
        });
    };
    // The hook is passed as a pointer to member, which names the slot and not its present content.
    // Passing the std::function itself would freeze whatever it held while the menus were built.
    auto hooked = [this](QMenu *menu, const QString &name, const QString &text, std::function<void()> ReplayHooks::AutoDetect::*hook) {
        addMenuItem(menu, this, name, text, [this, hook] {
            if (const auto &f = m_hooks.autoDetect.*hook)
                f();
        });
    };

    judged(m_menu_result, QStringLiteral("item_set_time"), QStringLiteral("Set time"), JudgingCommand::SetTime);
    judged(m_menu_result, QStringLiteral("item_set_disq"), QStringLiteral("Disqualified"), JudgingCommand::Disqualified);
    judged(m_menu_result, QStringLiteral("item_set_did_not_finish"), QStringLiteral("Did not finish"),
           JudgingCommand::DidNotFinish);
    judged(m_menu_result, QStringLiteral("item_set_did_not_start"), QStringLiteral("Did not start"),
           JudgingCommand::DidNotStart);
    judged(m_menu_result, QStringLiteral("item_set_time_plus"), QStringLiteral("Set time + 1/100"),
           JudgingCommand::SetTimePlus);
    judged(m_menu_result, QStringLiteral("item_clear_lane"), QStringLiteral("Clear this lane"), JudgingCommand::ClearLane);

    judged(m_menu_specials, QStringLiteral("item_heat_start"), QStringLiteral("Set Heat start"), JudgingCommand::HeatStart);
    judged(m_menu_specials, QStringLiteral("itemLocalheatstart"), QStringLiteral("Set Local heat start"),
           JudgingCommand::LocalHeatStart);
    judged(m_menu_specials, QStringLiteral("item_set_heat_id"), QStringLiteral("Set heat ID"), JudgingCommand::SetHeatId);
    judged(m_menu_specials, QStringLiteral("item_set_event"), QStringLiteral("Set event"), JudgingCommand::SetEvent);
    judged(m_menu_specials, QStringLiteral("item_set_event_name"), QStringLiteral("Set event name"),
           JudgingCommand::SetEventName);
    judged(m_menu_specials, QStringLiteral("item_set_lanenums"), QStringLiteral("Set lanenums"), JudgingCommand::SetLanenums);

    judged(m_menu_debug, QStringLiteral("item_update_event"), QStringLiteral("Update event name"), JudgingCommand::UpdateEvent);
    addMenuItem(m_menu_debug, this, QStringLiteral("item_clear_ranks"), QStringLiteral("Clear ranks"), [] {});

    QMenu *timing = m_menu_settings->addMenu(QStringLiteral("Timing calculation method"));
    timing->setObjectName(QStringLiteral("item_timing_calculation"));
    // Read once while the menus are built: a later change of g_Compiled does not show or hide the
    // submenu. Visibility is set on menuAction, the entry that stands for the submenu in its
    // parent.
    timing->menuAction()->setVisible(!globals::g_Compiled);
    QAction *count = addMenuItem(timing, this, QStringLiteral("item_timing_framecount"), QStringLiteral("Frame count"),
                                 [this] { item_timing_framecount_Click(); });
    QAction *stamp = addMenuItem(timing, this, QStringLiteral("item_timing_frametimestamp"), QStringLiteral("Frame timestamp"),
                                 [this] { item_timing_frametimestamp_Click(); });
    count->setCheckable(true);
    stamp->setCheckable(true);
    // A click toggles a checkable entry by itself and the two are not in an action group, so the
    // marks are set from g_Timing_Method whenever the submenu opens. With FrameCount active, the
    // first is checked and the second unchecked.
    connect(timing, &QMenu::aboutToShow, this, [count, stamp] {
        count->setChecked(judging::g_Timing_Method == judging::TimingMethod::FrameCount);
        stamp->setChecked(judging::g_Timing_Method == judging::TimingMethod::FrameTimestamp);
    });

    hooked(m_menu_debug, QStringLiteral("item_test_auto_lanes"), QStringLiteral("Test auto lanes"),
           &ReplayHooks::AutoDetect::testAutoLanesCommand);
    hooked(m_menu_debug, QStringLiteral("item_setup_auto"), QStringLiteral("Setup_auto"), &ReplayHooks::AutoDetect::setupLanes);
    hooked(m_menu_debug, QStringLiteral("item_Test_Line"), QStringLiteral("Test_line"), &ReplayHooks::AutoDetect::testLine);

    // This hook and the next sit directly in ReplayHooks and not in its AutoDetect part, so the
    // pointer type of the hooked helper cannot name them.
    addMenuItem(m_menu_specials, this, QStringLiteral("item_calibrate"), QStringLiteral("Calibrate clock"), [this] {
        if (m_hooks.calibrateClock)
            m_hooks.calibrateClock();
    });
    addMenuItem(m_menu_specials, this, QStringLiteral("item_disk_perf"), QStringLiteral("Disk performance"), [this] {
        if (m_hooks.diskPerformance)
            m_hooks.diskPerformance();
    });
}

// Sets the method first and runs the slider handler afterwards, so whatever that handler works out
// already uses the new method.
void Frm_kanot_2::item_timing_framecount_Click()
{
    judging::Set_Timing_Framecount(globals::g_INI_Path);
    Slider_play_Scroll();
}

void Frm_kanot_2::item_timing_frametimestamp_Click()
{
    judging::Set_Timing_Frametimestamp(globals::g_INI_Path);
    Slider_play_Scroll();
}
