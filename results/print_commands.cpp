/*
 * Runs the print jobs: a command collects what it needs from the recording and the replay window,
 * then gives runPrintJob a function that draws below the page frame. Drawing only records
 * operations on a PrintSurface; Printer_End replays them into a preview picture or onto the
 * printer, as previewFlag says. The jobs share the PrintState from printState(), whose margins and
 * first job title come from setUpPrinting, so that has to run before the first job. The results
 * window is reached only through PrintHooks, and the jobs still run when a hook is not set.
 */
#include "results/print_commands.h"

#include "common/error_trap.h"
#include "common/globals.h"
#include "common/picture_box.h"
#include "common/print_state.h"
#include "common/printer_target.h"
#include "common/time_text.h"
#include "common/twips.h"
#include "common/window_registry.h"
#include "platform/dialogs.h"
#include "replay/frm_kanot_2.h"
#include "replay/judging_tables.h"
#include "replay/place_helpers.h"
#include "videofile/program_video_file.h"
#include "results/finish_pictures.h"
#include "results/form_rpv_preview.h"
#include "results/page_frame.h"
#include "results/print_surface.h"
#include "results/result_page.h"
#include "videofile/cls_videofile_handler.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>

namespace printing {

namespace {

// Ends a job whose error its own step has already reported.
struct JobEndedReported {};

Frm_kanot_2 *replayWindow() { return WindowRegistry::instance().ifLoaded<Frm_kanot_2>(); }

// The empty text is the fallback handed to Read_Or, so a job can still form its title when the
// heat ID cannot be read.
QString heatIdOfRecording()
{
    return Read_Or<QString>([] { return obj_KX3_Player().Heat_ID(1); }, QString());
}

// Collected afresh for each job. Without an open recording the event name, path and dates stay
// empty, while margins, footer and logo are still filled in.
PageFrameContent pageContent()
{
    const PrintState &state = printState();
    PageFrameContent content;
    content.margins = state.margins;
    content.footerText = state.footerText;
    cls_VideoFile_handler &player = obj_KX3_Player();
    if (player.File_open()) {
        content.eventName = Read_Or<QString>([&] { return player.Event_name(); }, QString());
        content.fileName = player.File_name();
        const QFileInfo info(content.fileName);
        // Not every file system records a creation time; birthTime() is then invalid and the time
        // of the last metadata change stands in for it.
        const QDateTime born = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
        content.created = General_Date_Time(born);
        content.lastModified = General_Date_Time(info.lastModified());
    }
    // An unreadable logo gives a null image, which has the same effect as no logo: the event name
    // becomes the title.
    if (state.eventLogoFlag)
        content.eventLogo = QImageReader(state.eventLogo).read();
    return content;
}

QSizeF pageSize() { return QSizeF(globals::g_Page_Width, globals::g_Page_Height); }

// The page picture of the results window: the preview's target.
PictureBox *pagePicture()
{
    // Calling an empty std::function throws, so the hook is tested first; callers in turn test the
    // returned pointer.
    return printHooks().pagePicture ? printHooks().pagePicture() : nullptr;
}

void clearPagePicture()
{
    if (PictureBox *page = pagePicture())
        page->clear();
}

} // namespace

// The function-level try turns a std::exception from either target into a report and false, so
// runPrintJob cleans up as for a refused page. The branch taken depends on previewFlag, not on
// targetIsPrinter.
bool Printer_End(const PrintSurface &surface)
try {
    PrintState &state = printState();
    if (state.previewFlag) {
        // The page size is in twips and a screen pixel is 15 twips, so a page 12000 twips wide
        // becomes an image 800 pixels wide.
        QImage page(twips::toPixels(int32_t(pageSize().width())), twips::toPixels(int32_t(pageSize().height())),
                    QImage::Format_RGB32);
        page.fill(QGuiApplication::palette().color(QPalette::Button));
        {
            // The painter lives in its own block so that it has finished with the image before the
            // image is handed on.
            QPainter painter(&page);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            // Recorded coordinates stay in twips; the scale of 1/15 puts x = 1500 at pixel 100.
            painter.scale(1.0 / twips::PerPixel, 1.0 / twips::PerPixel);
            surface.paint(painter);
        }
        if (PictureBox *target = pagePicture())
            target->setPicture(page);
        // The preview receives the image itself, so blanking the page picture afterwards does not
        // empty it.
        Form_RPV_preview::instance().showPage(page);
        clearPagePicture(); // the next job starts on a blank page
        return true;
    }
    if (Form_RPV_preview *preview = Form_RPV_preview::ifCreated())
        preview->hide();
    if (!printOnDefaultPrinter(surface, state.jobTitle, false)) {
        platform::dialogs().messageBox(QStringLiteral("Printer error"), platform::vbOKOnly);
        return false;
    }
    // Reached only when the printer took the page. The preview branch returns earlier and leaves
    // the job's title in the state.
    state.jobTitle = globals::g_App_Title;
    return true;
} catch (const std::exception &e) {
    Report_Trapped_Error(e, 0, QStringLiteral("Printer_End of Module Module_Strivela"));
    return false;
}

bool printOnDefaultPrinter(const PrintSurface &surface, const QString &docName, bool oneSided)
{
    std::unique_ptr<QPrinter> printer = defaultPrinter();
    if (!printer)
        return false;
    printer->setDocName(docName);
    // Puts the origin at the paper's corner instead of the printable area's, so positions count
    // from the same point as in the preview.
    printer->setFullPage(true);
    // With oneSided false the printer's own duplex setting is left alone; two-sided printing is
    // not switched on.
    if (oneSided)
        printer->setDuplex(QPrinter::DuplexNone);
    // Declared after the printer and therefore destroyed before it, as a painter must not outlive
    // its device.
    QPainter painter;
    if (!painter.begin(printer.get()))
        return false;
    // An inch is 1440 twips: at 600 dots per inch the factor is about 0.417, and 1440 twips become
    // 600 dots.
    const double toDevice = printer->resolution() / 1440.0;
    painter.scale(toDevice, toDevice);
    surface.paint(painter);
    // Finishing the painter closes the document, so its result is part of whether the page went
    // out.
    return painter.end();
}

PrintHooks &printHooks()
{
    static PrintHooks hooks;
    return hooks;
}

// The margins are worked out once from the global page size, which must already be set; a later
// change of page size does not reach them from here.
void setUpPrinting(Frm_kanot_2 &replay)
{
    printState().margins = printMargins(globals::g_Page_Width, globals::g_Page_Height);
    printState().jobTitle = globals::g_App_Title;
    replay.Make_Print_Footer();
    replay.Load_logo();
}

bool Check_File_Open()
{
    // Stays false if the query itself fails inside the trap, so an error counts as no open
    // recording.
    bool open = false;
    Run_Trapped("Check_File_Open of Form frm_kanot_2", [&] {
        open = obj_KX3_Player().File_open();
        if (!open)
            platform::dialogs().messageBox(QStringLiteral("No file open!"), platform::vbOKOnly);
    });
    return open;
}

void Handle_Preview()
{
    // With "Preview" off and no printer counted, neither branch applies and targetIsPrinter keeps
    // its earlier value.
    Run_Trapped("Handle_Preview of Form Frm_results", [] {
        PrintState &state = printState();
        if (state.previewFlag)
            state.targetIsPrinter = false;
        else if (globals::g_Printer_Count > 0)
            state.targetIsPrinter = true;
    });
}

// done becomes true only through Printer_End. A frame that was not drawn, an error in body and a
// refused page therefore all end in the same cleanup.
void runPrintJob(const QString &title, const QString &location, const std::function<void(PrintSurface &)> &body)
{
    PrintState &state = printState();
    // title may refer to this very field, as it does from Printer_Test, so it must not be read
    // after this line in the belief that it still holds the unfolded text.
    state.jobTitle = Fold_Swedish_Letters(title);
    PrintSurface surface(pageSize());
    bool done = false;
    try {
        // pageContent() is called inside the try, so its errors are reported with the job's
        // location too. The frame has to precede body because it sets resultsStartY, where the
        // results begin.
        if (Print_Static_Content(surface, pageContent(), state)) {
            body(surface);
            done = Printer_End(surface);
        }
    } catch (const JobEndedReported &) {
    } catch (const std::exception &e) {
        Report_Trapped_Error(e, 0, location, {});
    }
    if (!done) {
        // Nothing of a failed job stays: no page went out, the page picture is blank again.
        clearPagePicture();
        state.jobTitle = globals::g_App_Title;
    }
}

namespace {

results::ShownRows shownRows()
{
    return printHooks().shownRows ? printHooks().shownRows() : results::ShownRows{};
}

// The lambda may capture locals by reference because runPrintJob calls it before returning. For
// heat 7 with pictures the title ends in "Heat: 7 Series".
void printResults(bool includePictures)
{
    const QString heat = heatIdOfRecording();
    const QString kind = includePictures ? QStringLiteral("Series") : QStringLiteral("Results");
    runPrintJob(globals::g_Event_Name + QStringLiteral(" Heat: ") + heat + QStringLiteral(" ") + kind,
                QStringLiteral("Print_Results of Form Frm_results"), [&](PrintSurface &surface) {
                    drawResultList(surface, heat, shownRows(), printState());
                    if (includePictures)
                        Print_Series_HD(surface);
                });
}

} // namespace

// Call it only from a body run by runPrintJob: after a reported error it throws JobEndedReported,
// which is not a std::exception and is caught there without a second report.
void Print_Series_HD(PrintSurface &surface)
{
    // The early returns leave only the lambda and count as success, so without a replay window or
    // a picture the page goes out with the result list alone.
    if (Run_Trapped("Print_Series_HD of Form frm_kanot_2", [&] {
            Frm_kanot_2 *replay = replayWindow();
            if (!replay)
                return;
            const QImage &shown = replay->Picture_large().image();
            // The width test also guards the division that follows.
            if (shown.isNull() || shown.width() == 0)
                return;
            const double aspect = double(shown.height()) / double(shown.width());
            auto hasTime = [](int place) {
                // A place without a record, or with a time at or above kDisqualified, gets no
                // picture.
                const judging::LaneResult *record = judging::lane_active_heat_array.find(place);
                return record != nullptr && record->time < judging::kDisqualified;
            };
            // The order matters: the window is moved to the place's finish and stamped, then
            // refreshed, and only then is the image taken. The copy keeps its pixels when the next
            // call clears the picture.
            auto picture = [replay](int place) {
                replay->Picture_large().clear();
                replay->setSliderValue(judging::Go_to_Goal_field(place));
                replay->Print_Place_string(QString::number(place));
                replay->P_Large_refresh();
                const QImage taken = replay->Picture_large().image();
                Do_Sleep(100, false);
                return taken;
            };
            drawPictureSeries(surface, aspect, judging::kLaneCount, hasTime, picture, printState());
        }))
        return;
    // Reported above: the job ends without its page.
    throw JobEndedReported{};
}

void Handle_Print_results()
{
    if (Check_File_Open())
        printResults(false);
}

void Handle_Print_Single()
{
    if (!Check_File_Open())
        return;
    Frm_kanot_2 *replay = replayWindow();
    if (!replay)
        return;
    const QString heat = heatIdOfRecording();
    if (PictureBox *page = pagePicture(); page && printState().previewFlag)
        page->clear();
    runPrintJob(globals::g_Event_Name + QStringLiteral(" Heat ") + heat + QStringLiteral(" Single"),
                QStringLiteral("PrintSingle of Form frm_kanot_2"), [&](PrintSurface &surface) {
                    // Refreshed first, so that the image read next is the current one.
                    replay->P_Large_refresh();
                    drawSinglePicture(surface, heat, replay->sliderValue(), replay->Picture_large().image(),
                                      printState());
                });
}

void Handle_Print_Series()
{
    if (!Check_File_Open())
        return;
    printResults(true);
    Run_Trapped("handle_print_series of Form Frm_kanot_2", [] {
        Do_Sleep(500, true);
        // ifCreated does not make a preview just to activate it; only one already visible is
        // brought to the front.
        Form_RPV_preview *preview = Form_RPV_preview::ifCreated();
        if (printState().previewFlag && preview && preview->isVisible())
            preview->activateWindow();
    });
}

// The empty body leaves the frame as the whole page. No recording needs to be open, and the page
// takes the same way out as a real job, preview included.
void Printer_Test()
{
    runPrintJob(printState().jobTitle, QStringLiteral("item_printer_test_Click of Form Frm_results"),
                [](PrintSurface &) {});
}

} // namespace printing
