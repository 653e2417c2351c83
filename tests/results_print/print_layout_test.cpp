// The layout rules of the printed pages, without a printer or a window.
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

#include "common/print_state.h"
#include "replay/place_stamp.h"
#include "results/finish_pictures.h"
#include "results/form_rpv_preview.h"
#include "results/page_frame.h"
#include "results/print_surface.h"
#include "results/result_page.h"

using namespace printing;

TEST(PrintTexts, SwedishLettersAreFoldedAndTheRestKept)
{
    EXPECT_EQ(Fold_Swedish_Letters(QString::fromUtf8("Åsa Ärla Öster gård häst ö")), "Asa Arla Oster gard hast o");
    EXPECT_EQ(Fold_Swedish_Letters(QString::fromUtf8("Über Ø é")), QString::fromUtf8("Über Ø é"));
}

TEST(PrintTexts, FooterNamesProgramDateVersionComputerAndPrinterOnlyWithAPrinter)
{
    EXPECT_EQ(printFooterText(1, "Strivela_HDMI, Full v.", "2021-06-05 09:30:12", "6.1", "PC1", "PDF"),
              "Printed by Strivela_HDMI, Full v. at: 2021-06-05 09:30:12 /6.1 /Computer: PC1 /Printer: PDF");
    EXPECT_EQ(printFooterText(0, "Strivela_HDMI, Full v.", "now", "6.1", "PC1", ""), "");
}

TEST(PrintTexts, MarginsAreFivePercentAsideTwoOnTopFiveBelow)
{
    const PrintMargins m = printMargins(11904, 16834);
    EXPECT_FLOAT_EQ(m.left, 595.2f);
    EXPECT_FLOAT_EQ(m.right, 11308.8f);
    EXPECT_FLOAT_EQ(m.top, 336.68f);
    EXPECT_FLOAT_EQ(m.bottom, 15992.3f);
}

TEST(PageFrame, FileNameLinesBreakAfterFolderSeparatorsAndKeepTheFileNameWhole)
{
    const QString name49 = QString(49, QLatin1Char('a')); // "File name: " is 11 characters
    const QString folder40 = "/home/operator/Strivela/capture/regatta/"; // 40 characters
    struct Case {
        QString path;
        QStringList lines;
    } cases[] = {
        {name49, {"File name: " + name49}},       // 60 characters: one line
        {name49 + "b", {"File name: " + name49 + "b"}}, // no separator: never broken
        {folder40 + "NOEVENTHeat7 2026_12_18 10_11_12.kx3",
         {"File name: " + folder40, "NOEVENTHeat7 2026_12_18 10_11_12.kx3"}},
        {folder40 + "day2/" + folder40.mid(1) + "Heat 7.kx3",
         {"File name: " + folder40 + "day2/", folder40.mid(1) + "Heat 7.kx3"}},
        {"C:\\Strivela\\capture\\" + QString(45, QLatin1Char('h')) + ".kx3",
         {"File name: C:\\Strivela\\capture\\", QString(45, QLatin1Char('h')) + ".kx3"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fileNameLines(c.path), c.lines) << c.path.toStdString();
}

TEST(PageFrame, TitleSizeShrinksForLongNamesAndStopsAtEight)
{
    const int shortName = titleFontSize("Regattaxxx", 7000, 1635);
    const int longName = titleFontSize("A very long regatta name for the whole weekend xxx", 7000, 1635);
    EXPECT_GT(shortName, longName);
    EXPECT_EQ(shortName % 2, 0);
    EXPECT_EQ(titleFontSize(QString(500, QLatin1Char('W')), 7000, 1635), 8);
}

TEST(PageFrame, BodyStartsBelowHeaderAndInformationBoxAndFooterSitsAboveBottomMargin)
{
    PrintState state;
    PrintSurface surface(QSizeF(11904, 16834));
    PageFrameContent content;
    content.eventName = "Regatta";
    content.fileName = "/data/RegattaHeat12.kx3";
    content.created = "2024-06-01 11:48:46";
    content.lastModified = "2024-06-01 11:52:10";
    content.footerText = "Printed by me";
    content.margins = printMargins(11904, 16834);
    ASSERT_TRUE(Print_Static_Content(surface, content, state));
    // Every line of the information box ends inside it, the date lines too (the box is drawn
    // against the right margin, 100 twips in).
    for (const auto &t : surface.texts())
        if (t.text.startsWith("File "))
            EXPECT_LE(t.topLeft.x() + surface.textWidth(t.text), content.margins.right - 100) << t.text.toStdString();
    EXPECT_EQ(state.Footer_Y_position, 15792);
    // The information box is drawn at 0.14 of the height; the body begins below 0.12 + its height.
    EXPECT_GT(state.resultsStartY, int(0.12 * 16834));
    std::vector<QString> texts;
    for (const auto &t : surface.texts())
        texts.push_back(t.text);
    const std::vector<QString> expected{"Regatta", "File name: /data/RegattaHeat12.kx3",
                                        "File created at: 2024-06-01 11:48:46",
                                        "File last modified at: 2024-06-01 11:52:10", "Printed by me"};
    EXPECT_EQ(texts, expected);
    EXPECT_NEAR(surface.texts().back().topLeft.x(), 595.2 + 100, 0.01);
    EXPECT_NEAR(surface.texts().back().topLeft.y(), 15992.3 - 200, 0.01);
}

TEST(ResultPage, LinesKeepTheMonospacedColumnsAndWordsForResultCodes)
{
    results::ShownRows rows{};
    rows[0] = {"1", "3", " 01:45,20", "+0,00"};
    rows[1] = {"2", "12", " 01:46,01", "+0,81"};
    rows[2] = {"10", "5", "DSQ", ""};
    rows[3] = {"11", "2", "DNF", ""};
    rows[4] = {"12", "14", "DNS", ""};
    rows[6] = {"13", "1", " 02:00,00", "+1,00"}; // after the first empty row: not printed
    const QStringList expected{"   1     3   01:45,20  +0,00", "   2    12   01:46,01  +0,81",
                               "  10     5   Disqualified", "  11     2   Did not finish",
                               "  12    14   Did not start"};
    EXPECT_EQ(resultPageLines(rows), expected);
}

TEST(ResultPage, AnEmptyHeatPrintsTheHeadingsAndLeavesRoomBelow)
{
    PrintState state;
    state.margins = printMargins(11904, 16834);
    state.resultsStartY = 3000;
    PrintSurface surface(QSizeF(11904, 16834));
    drawResultList(surface, "12", results::ShownRows{}, state);
    ASSERT_EQ(surface.texts().size(), 2u);
    EXPECT_EQ(surface.texts()[0].text, "Results for Heat: 12");
    EXPECT_EQ(surface.texts()[1].text, "Place Lane       Time   Diff.");
    // Clear of the page border, as the title and the footer are.
    for (const auto &t : surface.texts())
        EXPECT_NEAR(t.topLeft.x(), state.margins.left + 100, 0.01) << t.text.toStdString();
    const double headingBottom = surface.texts()[1].topLeft.y() + surface.textHeight("Place");
    EXPECT_NEAR(state.Y_Pos_After_Results, headingBottom + 300, 1);
}

TEST(FinishPictures, GridColumnsRowsAndTheFirstFittingK)
{
    EXPECT_EQ(Num_X_prints(3571, 10714), 2); // W / 3 wide: two columns
    EXPECT_EQ(Num_X_prints(1071, 10714), 9); // W / 10 wide: nine columns
    struct Case {
        int32_t H;
        int n;
        int k, columns, rows;
    };
    const Case cases[] = {
        {9000, 0, 3, 2, 3}, // nothing to print: k = 3 at once
        {9000, 5, 3, 2, 3}, // two columns of three rows hold five
        {3000, 3, 4, 3, 1}, // one row of two is too few: k = 4 gives three columns
        {100, 1, 10, 9, 0}, // no room for a row even at k = 10
    };
    for (const Case &c : cases) {
        const PictureGrid grid = choosePictureGrid(10714, c.H, 0.75, c.n);
        EXPECT_EQ(grid.k, c.k) << c.n;
        EXPECT_EQ(grid.columns, c.columns) << c.n;
        EXPECT_EQ(grid.rows, c.rows) << c.n;
    }
}

TEST(FinishPictures, SeriesStopsAtThePlaceWithoutARealTime)
{
    PrintState state;
    state.margins = printMargins(11904, 16834);
    state.Y_Pos_After_Results = 6000;
    state.Footer_Y_position = 15792;
    PrintSurface surface(QSizeF(11904, 16834));
    std::vector<int> shown;
    QImage picture(40, 30, QImage::Format_RGB32);
    drawPictureSeries(surface, 0.75, 16, [](int p) { return p <= 3; },
                      [&](int p) {
                          shown.push_back(p);
                          return picture;
                      },
                      state);
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(surface.pictures().size(), 3u);
    // k = 3: two columns, W / 3 wide, 5 % apart; the third place starts the second row. The grid
    // keeps 100 twips from the border on both sides (W = 10514).
    EXPECT_EQ(surface.pictures()[0], QRectF(695, 6000, 3505, 2629));
    EXPECT_EQ(surface.pictures()[1].topLeft(), QPointF(4375, 6000));
    EXPECT_EQ(surface.pictures()[2].topLeft(), QPointF(695, 8760));
    for (const QRectF &place : surface.pictures()) {
        EXPECT_GE(place.left(), std::nearbyint(state.margins.left + 100));
        EXPECT_LE(place.right(), std::nearbyint(state.margins.right - 100));
    }
}

TEST(FinishPictures, SinglePictureFitsTheHeightOrTheWidthWhicheverIsSmaller)
{
    // Portrait: as high as the room, narrow.
    const QRectF portrait = singlePictureRect(700, 5000, 15000, 11300, 2.0);
    EXPECT_EQ(portrait, QRectF(700, 5000, 5000, 10000));
    // Landscape: the width would pass the right margin; the whole picture stays on paper.
    const QRectF landscape = singlePictureRect(700, 5000, 15000, 11300, 0.5);
    EXPECT_EQ(landscape, QRectF(700, 5000, 10600, 5300));
    EXPECT_LE(landscape.right(), 11300);
}

TEST(FinishPictures, PlaceStampBoxIsInTheLowerRight)
{
    const QRect box = placeStampBox(400, 300);
    EXPECT_EQ(box.top(), 240);
    EXPECT_EQ(box.bottom(), 284); // up to 285, exclusive
    EXPECT_EQ(box.left(), 320);
    EXPECT_EQ(box.right(), 387);
}

TEST(PreviewWindow, SizeIsThePageOrShrunkToTheWorkArea)
{
    EXPECT_EQ(Form_RPV_preview::windowSizeTwips(11904, 16834, 20000), QSize(11904, 16834));
    EXPECT_EQ(Form_RPV_preview::windowSizeTwips(11904, 16834, 8417), QSize(5952, 8417));
}
