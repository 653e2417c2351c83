// Print jobs driven from the results window's menus over a judged synthetic heat, printed into a
// PDF file (the printer stand-in) and read back with pdftotext, pdfinfo and pdfimages, or shown in
// the print preview.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <gtest/gtest.h>
#include <memory>

#include "app/main/results_window_link.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/picture_box.h"
#include "common/print_state.h"
#include "common/printer_target.h"
#include "header/cls_xml_header.h"
#include "platform/dialogs.h"
#include "replay/attach_time.h"
#include "replay/frm_kanot_2.h"
#include "replay/judging_input.h"
#include "replay/judging_tables.h"
#include "replay/place_helpers.h"
#include "replay/place_stamp.h"
#include "videofile/program_video_file.h"
#include "common/replay_globals.h"
#include "results/form_rpv_preview.h"
#include "results/frm_results.h"
#include "results/print_commands.h"
#include "results/print_surface.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"

using judging::LaneResult;

namespace {

// Returns what the program wrote to standard output. A program that cannot be started, or that
// runs longer than 60 seconds, gives an empty string, on which the callers' text checks then fail.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The final dash makes pdftotext write to standard output, where run picks the text up. -layout
// keeps the columns of a result row on one line.
QString pdfText(const QString &pdf) { return run("pdftotext", {"-layout", pdf, "-"}); }
QString pdfInfo(const QString &pdf) { return run("pdfinfo", {pdf}); }
// Each run of blanks and line breaks becomes one space, so expected texts need not know the column
// padding.
QString simplified(const QString &text) { return text.simplified(); }

// The pictures of a PDF, written as PNG files into folder.
QStringList pdfPictures(const QString &pdf, const QString &folder)
{
    // Emptied first, so that pictures from an earlier call with the same folder are not counted.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    run("pdfimages", {"-png", pdf, QDir(folder).filePath("img")});
    QStringList files;
    for (const QString &name : QDir(folder).entryList({"img-*.png"}, QDir::Files, QDir::Name))
        files << QDir(folder).filePath(name);
    return files;
}

// Share of white pixels in the stamp box of a picture.
double whiteInStampBox(const QImage &picture)
{
    // The box comes from the same function the stamp code offers, so the test follows if the box
    // moves. QRect's right and bottom are the last pixels inside, hence the <= in the loops. A 400
    // by 300 picture has a box of 68 by 45, or 3060 pixels; a share above 0.02 then means at least
    // 62 near-white ones.
    const QRect box = placeStampBox(picture.width(), picture.height());
    int white = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (qGray(picture.pixel(x, y)) > 230)
                ++white;
    return double(white) / double(box.width() * box.height());
}

// Drives the real windows, which are set up once for the suite, together with process-wide
// globals. SetUp therefore resets the print settings for each test, and TearDown closes the
// recording so that the next test starts without one.
class PrintJobsTest : public ::testing::Test {
protected:
    // The data folder and the other globals are set before the first call of replayWindow().
    // Judging and the results window are attached to it once here, not per test.
    static void SetUpTestSuite()
    {
        s_data = std::make_unique<strivela::test::TempDataDir>();
        globals::setDataFolder(s_data->path());
        globals::g_Computer_Name = QStringLiteral("PC1");
        replay::g_Max_Picture_Height = 1000;
        Frm_kanot_2::setCommandLine({});
        judging::installJudging(replayWindow());
        connectResultsWindow(replayWindow());
    }
    static void TearDownTestSuite() { s_data.reset(); }

    void SetUp() override
    {
        platform::setDialogs(&m_dialogs);
        m_pdf = s_data->file("page.pdf");
        // With the old file gone, a PDF found later was printed by the current test.
        QFile::remove(m_pdf);
        printing::setPrinterOverride("pdf:" + m_pdf);
        globals::g_Printer_Count = 1;
        printing::printState().margins = printing::printMargins(globals::g_Page_Width, globals::g_Page_Height);
        // Has to follow the printer override, because defaultPrinterName() is read here and the
        // footer is expected to end in "PDF".
        printing::printState().footerText = printing::printFooterText(
            1, globals::g_Program_ID, "2021-06-05 10:00:00", globals::g_Version, "PC1", printing::defaultPrinterName());
        replayWindow().show();
        // formLoad takes up the printer count, so it comes after the count is set. A test that
        // changes the count has to call it again.
        results().formLoad();
        results().show();
        // The recording's own event name is plain "Regatta". The different name here, with its
        // Swedish letter, shows that the job title uses this global and folds the letter.
        globals::g_Event_Name = QString::fromUtf8("Regatta Åre");
    }
    void TearDown() override
    {
        // Closing happens while the scripted dialogs are still installed, so a question asked on
        // closing is caught by the check at the end.
        replayWindow().findChild<QAction *>("item_close")->trigger();
        printing::setPrinterOverride({});
        platform::setDialogs(nullptr);
        EXPECT_TRUE(m_dialogs.unexpectedQuestions().isEmpty())
            << m_dialogs.unexpectedQuestions().join("|").toStdString();
    }

    static Frm_kanot_2 &replayWindow() { return form<Frm_kanot_2>(); }
    static Frm_results &results() { return form<Frm_results>(); }

    static void choosePrinter(int option)
    {
        // Option 0 is the preview and option 1 the printer. click() is used because setChecked()
        // would not emit the clicked signal.
        QRadioButton &button = results().Opt_printer(option);
        button.click();
        ASSERT_TRUE(button.isChecked());
    }
    // The name is the object name of an action in the results window and must exist there, as the
    // pointer is used directly.
    static void menu(const char *name) { results().findChild<QAction *>(name)->trigger(); }

    // Heat 12 of the regatta, judged: lane 3 first, lane 5 second, lane 2 did not finish.
    void openJudgedHeat()
    {
        const QString path = s_data->file("RegattaHeat12 2021_06_05 09_30_12.kx3");
        QFile::remove(path);
        kx3synth::Options options;
        options.frames = 12;
        ASSERT_TRUE(kx3synth::makeRecording(path, options).isEmpty());
        {
            // This handler has to write the header and close the file before the replay window
            // opens the same path.
            cls_VideoFile_handler file;
            file.setFile_name(path);
            file.Open_RGB_File();
            Cls_XML_header &h = file.header();
            h.Heat_ID(1, "12");
            h.Event_name("Regatta");
            // Milliseconds since midnight: 34260000 is 9:31:00,000.
            h.Start_local_mill(1, 34260000);
            file.Write_XML_Header();
            file.Close_File();
        }
        replayWindow().Handle_Open_File(path);
        ASSERT_TRUE(obj_KX3_Player().File_open());
        // The table is global and still holds the lanes of an earlier test, so each lane is
        // cleared before three are filled.
        for (int lane = 0; lane < judging::kLaneCount; ++lane)
            judging::lane_all_heats_array(1, lane) = LaneResult{int16_t(lane), 0, 0, 0};
        // 105200 ms prints as 01:45,20. Lane 5 with 106010 ms prints as 01:46,01, and the 810 ms
        // between them as +0,81.
        judging::lane_all_heats_array(1, 3) = LaneResult{3, 105200, 4, 4};
        judging::lane_all_heats_array(1, 5) = LaneResult{5, 106010, 8, 6};
        // A result code stands where the time would be. The lane is still listed, after those with
        // a real time.
        judging::lane_all_heats_array(1, 2) = LaneResult{2, judging::kDidNotFinish, 30, 0};
        ASSERT_TRUE(judging::Update_File_from_Array(obj_KX3_Player()));
        judging::judge().Complete_Result_Array();
        // Labels count from 0, so index 2 is the third row. A "3" there shows that the lane
        // without a time was listed too.
        ASSERT_EQ(results().Lbl_result_rank(2).text(), "3");
    }

    static inline std::unique_ptr<strivela::test::TempDataDir> s_data;
    platform::ScriptedDialogs m_dialogs;
    QString m_pdf;
};

TEST_F(PrintJobsTest, ResultPageCarriesFrameListAndFoldedTitle)
{
    openJudgedHeat();
    choosePrinter(1);
    menu("item_print_results");
    ASSERT_TRUE(QFile::exists(m_pdf));
    // The unflattened text is kept for the failure messages, where the page layout helps to see
    // what went wrong.
    const QString text = pdfText(m_pdf);
    const QString flat = simplified(text);
    EXPECT_TRUE(flat.contains("Regatta")) << text.toStdString();
    EXPECT_TRUE(flat.contains("File name: ")) << text.toStdString();
    EXPECT_TRUE(flat.contains("File created at: "));
    EXPECT_TRUE(flat.contains("File last modified at: "));
    EXPECT_TRUE(flat.contains("Printed by Strivela_HDMI, Full v. at: 2021-06-05 10:00:00"));
    EXPECT_TRUE(flat.contains("/Printer: PDF"));
    EXPECT_TRUE(flat.contains("Results for Heat: 12"));
    EXPECT_TRUE(flat.contains("Place Lane Time Diff."));
    EXPECT_TRUE(flat.contains("1 3 01:45,20 +0,00")) << text.toStdString();
    EXPECT_TRUE(flat.contains("2 5 01:46,01 +0,81"));
    EXPECT_TRUE(flat.contains("3 2 Did not finish"));
    const QString info = pdfInfo(m_pdf);
    // The title is looked up in the PDF information, not on the page.
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Regatta Are Heat: 12 Results"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b")));
    // Only the product logo: no finish pictures on a result page.
    EXPECT_EQ(pdfPictures(m_pdf, s_data->file("results_img")).size(), 1);
}

TEST_F(PrintJobsTest, SinglePictureShowsTheFieldWithItsPlaceStampWhole)
{
    openJudgedHeat();
    choosePrinter(1);
    results().Lbl_result_rank_MouseDown(0); // place 1: its finish field, stamped "1"
    // Read after the click, which moved the replay window. The printed page must name this same
    // field.
    const int field = replayWindow().sliderValue();
    menu("item_print");
    const QString flat = simplified(pdfText(m_pdf));
    EXPECT_TRUE(flat.contains("Heat = 12")) << flat.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("Video field no: %1").arg(field)));
    EXPECT_TRUE(pdfInfo(m_pdf).contains("Regatta Are Heat 12 Single"));
    const QStringList pictures = pdfPictures(m_pdf, s_data->file("single_img"));
    ASSERT_EQ(pictures.size(), 2); // product logo and the finish picture
    QImage finish;
    for (const QString &file : pictures) {
        QImage candidate(file);
        // The product logo is recognised by its size of 200 by 109 pixels. If no picture of
        // another size is found, finish stays null and the assertion below stops the test.
        if (candidate.size() != QSize(200, 109))
            finish = candidate;
    }
    ASSERT_FALSE(finish.isNull());
    const QImage shown = replayWindow().Picture_large().image();
    // Equal pixel sizes mean that the picture went into the PDF whole, neither cropped nor
    // resampled.
    EXPECT_EQ(finish.size(), shown.size());
    EXPECT_GT(whiteInStampBox(finish), 0.02);
}

TEST_F(PrintJobsTest, SeriesPrintsAStampedPictureForEachPlaceWithARealTime)
{
    openJudgedHeat();
    choosePrinter(1);
    menu("item_print_series");
    const QString flat = simplified(pdfText(m_pdf));
    EXPECT_TRUE(flat.contains("1 3 01:45,20 +0,00"));
    EXPECT_TRUE(pdfInfo(m_pdf).contains("Regatta Are Heat: 12 Series"));
    const QStringList pictures = pdfPictures(m_pdf, s_data->file("series_img"));
    ASSERT_EQ(pictures.size(), 3); // the logo and places 1 and 2; place 3 did not finish
    int stamped = 0;
    for (const QString &file : pictures) {
        const QImage picture(file);
        // The logo is left out by its size, since white areas of its own could count as a stamp.
        if (picture.size() != QSize(200, 109) && whiteInStampBox(picture) > 0.02)
            ++stamped;
    }
    EXPECT_EQ(stamped, 2);
    // The replay window is left on the last printed place's finish field.
    EXPECT_EQ(replayWindow().sliderValue(), judging::Go_to_Goal_field(2));
}

TEST_F(PrintJobsTest, PreviewShowsThePageAndLeavesTheTargetBlank)
{
    openJudgedHeat();
    choosePrinter(0);
    menu("item_print_results");
    EXPECT_FALSE(QFile::exists(m_pdf));
    Form_RPV_preview *preview = Form_RPV_preview::ifCreated();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), "Printer preview");
    ASSERT_FALSE(preview->shown().isNull());
    // Something was drawn: the page is not one colour.
    const QImage &page = preview->shown();
    // Samples every third pixel in both directions and stops at the first one that differs from
    // the corner.
    const QRgb corner = page.pixel(0, 0);
    bool drawn = false;
    for (int y = 0; y < page.height() && !drawn; y += 3)
        for (int x = 0; x < page.width() && !drawn; x += 3)
            drawn = page.pixel(x, y) != corner;
    EXPECT_TRUE(drawn);
    // The page picture is blank again for the next job.
    const QImage &target = results().Picture_preview().image();
    // A picture box that holds no image counts as blank; otherwise its centre must have the
    // background colour.
    EXPECT_TRUE(target.isNull() || target.pixel(target.width() / 2, target.height() / 2) ==
                                       results().Picture_preview().backColor().rgb());
    // Closed here so that a later test asking for a visible preview does not find this one still
    // open.
    preview->close();
}

TEST_F(PrintJobsTest, WithoutAPrinterOnlyThePreviewIsOffered)
{
    printing::setPrinterOverride("0");
    globals::g_Printer_Count = 0;
    // SetUp loaded the window with one printer, so it has to be loaded again to see that there is
    // none. The preview flag must then be set without a click on an option.
    results().formLoad();
    EXPECT_EQ(results().Opt_printer(1).text(), "No printer");
    EXPECT_TRUE(printing::printState().previewFlag);
    openJudgedHeat();
    menu("item_print_results");
    ASSERT_NE(Form_RPV_preview::ifCreated(), nullptr);
    EXPECT_TRUE(Form_RPV_preview::ifCreated()->isVisible());
    Form_RPV_preview::ifCreated()->close();
}

TEST_F(PrintJobsTest, AFailedJobLeavesNothingAndTheNextJobPrintsOnePage)
{
    openJudgedHeat();
    choosePrinter(1);
    // The folder does not exist, so the PDF cannot be created.
    const QString unwritable = s_data->file("missing/folder/page.pdf");
    printing::setPrinterOverride("pdf:" + unwritable);
    // Answers are queued before the menu item is triggered, because the message is asked and
    // answered inside that call.
    m_dialogs.answerMessage(platform::vbOK);
    menu("item_print_results");
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].text, "Printer error");
    EXPECT_FALSE(QFile::exists(unwritable));
    // Printer_End alone keeps the job title on failure, as the last test shows, so it is the menu
    // command that puts the program title back.
    EXPECT_EQ(printing::printState().jobTitle, globals::g_App_Title);

    printing::setPrinterOverride("pdf:" + m_pdf);
    // A different job on purpose: leftovers of the failed result page would show up as a second
    // page or as result text.
    menu("item_print");
    const QString info = pdfInfo(m_pdf);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b"))) << info.toStdString();
    EXPECT_TRUE(info.contains("Single"));
    const QString flat = simplified(pdfText(m_pdf));
    EXPECT_FALSE(flat.contains("Results for Heat"));
}

TEST_F(PrintJobsTest, NothingPrintsWithoutAnOpenRecording)
{
    choosePrinter(1);
    // None of the three items may start a job, and each asks one question, hence one queued answer
    // per round.
    for (const char *item : {"item_print_results", "item_print", "item_print_series"}) {
        m_dialogs.answerMessage(platform::vbOK);
        menu(item);
    }
    ASSERT_EQ(m_dialogs.questions().size(), 3u);
    for (const auto &question : m_dialogs.questions())
        EXPECT_EQ(question.text, "No file open!");
    EXPECT_FALSE(QFile::exists(m_pdf));
}

TEST_F(PrintJobsTest, PrinterTestPrintsTheFrameAlone)
{
    openJudgedHeat();
    choosePrinter(1);
    results().findChild<QAction *>("item_printer_test")->trigger();
    // A recording is open and judged, so the missing result heading shows that this command leaves
    // the list out by choice and not for lack of data.
    const QString flat = simplified(pdfText(m_pdf));
    EXPECT_TRUE(flat.contains("File name: "));
    EXPECT_FALSE(flat.contains("Results for Heat"));
}

TEST_F(PrintJobsTest, CancellingTheLogoChoiceRemovesTheEventLogo)
{
    const QString logo = s_data->file("logo.bmp");
    QImage picture(300, 80, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(logo));
    m_dialogs.answerText(logo);
    // The logo is chosen before a recording is opened and must still be in force when the page is
    // printed.
    replayWindow().findChild<QAction *>("item_select_logo_file")->trigger();
    EXPECT_TRUE(printing::printState().eventLogoFlag);
    EXPECT_TRUE(replayWindow().Picture_logo().isVisibleTo(&replayWindow()));

    openJudgedHeat();
    choosePrinter(1);
    menu("item_print_results");
    EXPECT_EQ(pdfPictures(m_pdf, s_data->file("logo_img")).size(), 2); // product logo and event logo
    replayWindow().findChild<QAction *>("item_close")->trigger();

    // Cancelling also restores the shared print state: the other tests count the pictures of a
    // page without an event logo.
    m_dialogs.answerCancel();
    replayWindow().findChild<QAction *>("item_select_logo_file")->trigger();
    EXPECT_FALSE(printing::printState().eventLogoFlag);
    EXPECT_FALSE(replayWindow().Picture_logo().isVisibleTo(&replayWindow()));
    const QString settings = QString::fromUtf8(strivela::test::readAll(globals::g_INI_Path));
    // The multiline option lets ^ and $ match at single lines. The key stays in the settings file
    // with an empty value.
    EXPECT_TRUE(settings.contains(QRegularExpression("^event_logo=\\s*$", QRegularExpression::MultilineOption)))
        << settings.toStdString();
}

} // namespace

namespace {

TEST_F(PrintJobsTest, ReplayPrinterTestPrintsTwoLinesUnderItsLongTitle)
{
    choosePrinter(0); // the replay window's test ignores the chosen target
    // The results window has an action with the same object name, so the search has to start from
    // the replay window. No recording is open in this test.
    replayWindow().findChild<QAction *>("item_printer_test")->trigger();
    const QString flat = simplified(pdfText(m_pdf));
    EXPECT_TRUE(flat.contains("Testing A,B,C Testing 1,2,3")) << flat.toStdString();
    EXPECT_TRUE(pdfInfo(m_pdf).contains("Print_test a very long document name shall be tested here"));
    EXPECT_EQ(printing::printState().jobTitle, globals::g_App_Title);
}

} // namespace

TEST_F(PrintJobsTest, PrinterEndSendsThePageAndGivesTheTitleBack)
{
    choosePrinter(1);
    // Nothing is drawn on this page, yet it must come out as one PDF page. It is const and serves
    // for the failing call as well.
    const printing::PrintSurface page(QSizeF(globals::g_Page_Width, globals::g_Page_Height));
    // Set by hand, as no menu command runs here to do it.
    printing::printState().jobTitle = QStringLiteral("Regatta Heat 12 Results");
    EXPECT_TRUE(printing::Printer_End(page));
    EXPECT_TRUE(pdfInfo(m_pdf).contains(QRegularExpression("Pages:\\s+1\\b")));
    EXPECT_EQ(printing::printState().jobTitle, globals::g_App_Title);

    // A printer that refuses the page: told, and the job did not end on it.
    printing::setPrinterOverride("pdf:" + s_data->file("missing/folder/page.pdf"));
    printing::printState().jobTitle = QStringLiteral("Regatta Heat 12 Single");
    m_dialogs.answerMessage(platform::vbOK);
    EXPECT_FALSE(printing::Printer_End(page));
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].text, "Printer error");
    // After a refusal the title is left as it was, and restoring it is up to the caller.
    EXPECT_EQ(printing::printState().jobTitle, QStringLiteral("Regatta Heat 12 Single"));
}
