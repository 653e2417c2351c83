/*
 * Routines for full screen, printer page size, the marathon windows and long file copies.
 * Check_Printer gets its facts through the replaceable pointer s_query and publishes them in
 * globals, with A4 as the fallback. The marathon windows are reached only through app hooks, which
 * may be unset.
 */
#include "app/shell_routines.h"

#include "common/error_handler.h"
#include "common/error_trap.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/printer_target.h"
#include "app/app_hooks.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace shell_routines {
namespace {
// Each early return leaves pageKnown false, which makes Check_Printer keep the A4 size, while the
// printer count found so far is still reported.
PrinterFacts systemPrinter()
{
    PrinterFacts facts;
    facts.printerCount = printing::printerCount();
    if (facts.printerCount <= 0)
        return facts;
    const std::unique_ptr<QPrinter> printer = printing::defaultPrinter();
    if (!printer)
        return facts;
    printer->setDuplex(QPrinter::DuplexNone); // single-sided, as the reports expect
    const QSizeF points = printer->pageLayout().fullRect(QPageLayout::Point).size();
    facts.pageKnown = points.width() > 0 && points.height() > 0;
    // A twip is a twentieth of a point, and adding 0.5 before the cast rounds to the nearest: 595
    // points give 11900.5, cut to 11900.
    facts.pageWidthTwips = int32_t(points.width() * 20.0 + 0.5);
    facts.pageHeightTwips = int32_t(points.height() * 20.0 + 0.5);
    return facts;
}
PrinterFacts (*s_query)() = &systemPrinter;
} // namespace

// Passing null restores the real printer query, so s_query can always be called.
void setPrinterQuery(PrinterFacts (*query)()) { s_query = query ? query : &systemPrinter; }
} // namespace shell_routines

int16_t SetFormFullScreen(QWidget *window)
{
    try {
        if (window == nullptr)
            return 0;
        QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect();
        // Read before the flag changes, because that change hides the window and the answer would
        // be lost.
        const bool visible = window->isVisible();
        window->setWindowFlag(Qt::FramelessWindowHint, !window->windowFlags().testFlag(Qt::FramelessWindowHint));
        // Without a screen the rectangle is invalid and the window keeps its size.
        if (area.isValid())
            window->setGeometry(area);
        if (visible)
            window->show(); // a changed flag hides the window until it is shown again
    } catch (const KxvError &e) {
        if (!globals::g_Compiled)
            throw;
        KXV_Error_Handler(e, 10, QStringLiteral("SetFormFullScreen of Module Module_canoe"));
    }
    return 0;
}

void Check_Printer()
{
    constexpr int32_t kA4Width = 11904;
    constexpr int32_t kA4Height = 16834;
    // Set first, so that every early exit below leaves a usable page.
    globals::g_Page_Width = kA4Width;
    globals::g_Page_Height = kA4Height;
    try {
        const shell_routines::PrinterFacts facts = shell_routines::s_query();
        // The global is 16 bits wide: a count of 40000 becomes 32767 and a negative one 0.
        globals::g_Printer_Count = int16_t(std::clamp(facts.printerCount, 0, 32767));
        if (facts.printerCount <= 0 || !facts.pageKnown)
            return;
        globals::g_Page_Width = facts.pageWidthTwips;
        globals::g_Page_Height = facts.pageHeightTwips;
    } catch (...) {
        globals::g_Page_Width = kA4Width;
        globals::g_Page_Height = kA4Height;
    }
}

void Show_Marathon_Windows(bool visible)
{
    auto &marathon = appHooks().marathon;
    if (marathon.setHeatWindowVisible)
        marathon.setHeatWindowVisible(visible);
    if (marathon.setSetTimeVisible) {
        // Without a replay window hook the set-time window gets a null owner.
        auto &replay = appHooks().replay;
        marathon.setSetTimeVisible(visible, replay.window ? replay.window() : nullptr);
    }
}

int32_t UpdateFileCopyStatus(int64_t, int64_t, int64_t, int64_t, int32_t, int32_t, void *, void *, void *)
{
    // Pending events can run any handler, so code that starts a copy must expect to be re-entered
    // here.
    Run_Trapped("UpdateFileCopyStatus of Module Module_canoe", [] { QCoreApplication::processEvents(); });
    return 0; // the copy goes on
}
