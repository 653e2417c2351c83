// Joins the results window to the replay window and to the print jobs.
#include "app/main/results_window_link.h"
#include "results/frm_results.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "replay/frm_kanot_2.h"
#include "results/print_commands.h"

// Each hook is a lambda that looks up the results window when it is called, so wiring creates no
// window. Hooks that go through form<Frm_results>() load it on first use, while those that go
// through ifLoaded leave an unloaded window alone.
void connectResultsWindow(Frm_kanot_2 &replay)
{
    printing::PrintHooks &print = printing::printHooks();
    // Yields null while the results window is not loaded, so whoever asks for the picture must be
    // ready for that.
    print.pagePicture = []() -> PictureBox * {
        Frm_results *results = WindowRegistry::instance().ifLoaded<Frm_results>();
        return results ? &results->Picture_preview() : nullptr;
    };
    print.shownRows = [] { return form<Frm_results>().shownRows(); };
    ReplayHooks &hooks = replay.hooks();
    hooks.resultsDisplay = []() -> judging::ResultsDisplay * { return WindowRegistry::instance().ifLoaded<Frm_results>(); };
    hooks.clearResults = [] { form<Frm_results>().Clear_Results(); };
    hooks.clearHeatData = [] {
        Frm_results &results = form<Frm_results>();
        results.Clear_Heat_Data();
        results.Set_Captions();
    };
    // The time is handed over first, because the display calls take no argument and must find it
    // in the window.
    hooks.setOrigStartLocalTime = [](int32_t startLocalMs) {
        Frm_results &results = form<Frm_results>();
        results.setOrigStartLocalTime(startLocalMs);
        results.Display_Original_Start_Time();
        results.Display_Corrected_Start_Time();
        results.Set_Captions();
    };
    // Row numbers must fit in 16 bits, as the cast narrows them.
    hooks.goToField = [](int row) { form<Frm_results>().GoTo_Field(int16_t(row)); };
    hooks.setCaptions = [] { form<Frm_results>().Set_Captions(); };
    hooks.hideResults = [] {
        if (Frm_results *results = WindowRegistry::instance().ifLoaded<Frm_results>())
            results->hide();
    };
    // The QPointer turns null when the replay window is destroyed, so a late docking call does
    // nothing instead of using a dangling reference.
    QPointer<Frm_kanot_2> window(&replay);
    hooks.dockResults = [window] {
        if (!window)
            return;
        form<Frm_results>().Dock_Results(*window, window->resultsDocked());
    };
}
