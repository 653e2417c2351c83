// The properties and file timing windows' "Print" on the program's print target, printed into a
// PDF file (the printer stand-in) and read back with pdftotext, pdfimages and pdftoppm.
#include "../replay_window/replay_window_fixture.h"

#include "common/printer_target.h"
#include "replay/form_kx3_timing.h"
#include "replay/form_properties.h"
#include "replay/judging_input.h"
#include "replay/recording_printouts.h"
#include "results/recording_print_target.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Returns the tool's standard output once it has ended, waiting up to 60 seconds. A tool that is
// missing or too slow gives an empty string and its exit code is not looked at, so the callers
// check the text they get.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Takes the number after "Pages:" in pdfinfo's output. Without such a line the result is -1, so a
// missing tool or an unreadable PDF fails a comparison with 1 instead of passing as an empty
// document.
int pdfPages(const QString &pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class RecordingPrintoutsTest : public ReplayWindowTest {
protected:
    void SetUp() override
    {
        ReplayWindowTest::SetUp();
        judging::installJudging(window());
        recording_print::printTarget() = printing::recordingPrintTarget();
        m_pdf = s_data->file(QStringLiteral("printout.pdf"));
        // A PDF left by the test before would satisfy the existence checks, and would fail the
        // test that expects no printout.
        QFile::remove(m_pdf);
        printing::setPrinterOverride(QStringLiteral("pdf:") + m_pdf);
        window().Handle_Open_File(record(QStringLiteral("Race Heat4_print.kx3"), kx3synth::Options{}));
        ASSERT_TRUE(obj_KX3_Player().File_open());
    }
    void TearDown() override
    {
        // The printer override and the print target outlive the fixture object, so both are put
        // back for the tests that follow.
        printing::setPrinterOverride({});
        recording_print::printTarget() = {};
        ReplayWindowTest::TearDown();
    }
    static void trigger(const char *item) { window().findChild<QAction *>(QString::fromLatin1(item))->trigger(); }

    QString m_pdf;
};

TEST_F(RecordingPrintoutsTest, PropertiesPrintTheirLinesFromTheTopOfOnePage)
{
    trigger("item_file_properties");
    Form_properties &p = form<Form_properties>();
    QTest::mouseClick(&p.Command_Print(), Qt::LeftButton);

    ASSERT_TRUE(QFile::exists(m_pdf));
    EXPECT_EQ(pdfPages(m_pdf), 1);
    const QStringList printed =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), m_pdf, QStringLiteral("-")})
            .split(QLatin1Char('\n'));
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_TRUE(printed[0].trimmed().startsWith("Strivela File Properties printout at: ")) << printed[0].toStdString();
    EXPECT_TRUE(printed[1].trimmed().isEmpty()) << "an empty line after the heading";
    EXPECT_EQ(printed[2].trimmed(), p.Label_FileName().text());
    // Every line of the property text follows, in order.
    int at = 3;
    for (const QString &line : p.Text_properties().toPlainText().split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            continue;
        // Printed lines without a match are passed over, and the position never moves back, so a
        // line that stands too early on the page counts as missing. simplified() on both sides
        // evens out the spacing that -layout puts between words.
        while (at < printed.size() && printed[at].simplified() != line.simplified())
            ++at;
        ASSERT_LT(at, printed.size()) << "missing or out of order: " << line.toStdString();
    }

    // The heading's first word stands at the top left of the page, in the 12 pt font.
    const QString boxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), m_pdf, QStringLiteral("-")});
    // The boxes are in points of 1/72 inch, measured from the top left of the page, so yMax less
    // yMin is the height of the word. A 12 pt font should land between 9 and 17.
    const QRegularExpressionMatch first = QRegularExpression(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">Strivela<")).match(boxes);
    ASSERT_TRUE(first.hasMatch()) << boxes.left(600).toStdString();
    EXPECT_LT(first.captured(1).toDouble(), 3.0);
    EXPECT_LT(first.captured(2).toDouble(), 8.0);
    const double height = first.captured(3).toDouble() - first.captured(2).toDouble();
    EXPECT_GT(height, 9.0);
    EXPECT_LT(height, 17.0);
}

TEST_F(RecordingPrintoutsTest, FileTimingPrintsTheWindowPictureAtItsOwnSizeInTheTopLeftCorner)
{
    trigger("item_timing_analyze");
    Form_KX3_Timing &t = form<Form_KX3_Timing>();
    // The window is pictured before the click, and in the same pixel format as the rendered page
    // below, so that the two can be compared pixel by pixel.
    const QImage shown = t.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QTest::mouseClick(t.findChild<QPushButton *>("Command_Print"), Qt::LeftButton);

    ASSERT_TRUE(QFile::exists(m_pdf));
    EXPECT_EQ(pdfPages(m_pdf), 1);
    // One picture of the window's size at 96 pixels per inch: 15 twips per pixel.
    const QStringList list =
        run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), m_pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // pdfimages -list writes two heading lines and then one line for each image, so three lines
    // mean exactly one picture.
    ASSERT_EQ(list.size(), 3) << list.join("\n").toStdString();
    const QStringList columns = list[2].simplified().split(QLatin1Char(' '));
    // Counted from 0, columns 3 and 4 of the list are the width and height in pixels, and columns
    // 12 and 13 the horizontal and vertical pixels per inch.
    EXPECT_EQ(columns.value(3).toInt(), shown.width());
    EXPECT_EQ(columns.value(4).toInt(), shown.height());
    EXPECT_EQ(columns.value(12).toInt(), 96) << list[2].toStdString();
    EXPECT_EQ(columns.value(13).toInt(), 96) << list[2].toStdString();

    // Rendered at 96 dpi, the page's top left corner is the window's picture.
    const QString base = s_data->file(QStringLiteral("printout-page"));
    // With -singlefile the tool adds no page number, so the picture is found at the base name plus
    // ".png".
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), m_pdf, base});
    const QImage page = QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    // The page must be at least as large as the window, or the loops below would read pixels
    // outside it.
    ASSERT_GE(page.width(), shown.width());
    ASSERT_GE(page.height(), shown.height());
    double difference = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            difference += std::abs(qGray(page.pixel(x, y)) - qGray(shown.pixel(x, y)));
    // The mean grey difference per pixel, on a scale of 0 to 255. The margin leaves room for small
    // rendering differences, which an exact comparison would not.
    EXPECT_LT(difference / (shown.width() * shown.height()), 8.0);
}

TEST_F(RecordingPrintoutsTest, WithoutAPrinterTheOperatorIsToldAndNothingIsPrinted)
{
    printing::setPrinterOverride(QStringLiteral("0"));
    trigger("item_file_properties");
    // The answer has to be queued before the click, because the message box asks while the click
    // is still being handled.
    m_dialogs.addAnswer(QStringLiteral("msgbox:OK"));
    QTest::mouseClick(&form<Form_properties>().Command_Print(), Qt::LeftButton);
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].text, "Printer error");
    EXPECT_FALSE(QFile::exists(m_pdf));
}
