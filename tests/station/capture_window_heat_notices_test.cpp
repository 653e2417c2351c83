// What the capture window tells the operator about a heat that records nothing, its development-run
// mark and the trace of "View last Finished heat".
#include "tests/station/capture_window_fixture.h"

#include "common/trace_activation.h"

#include <QLoggingCategory>

using namespace station;

namespace {

// Both trace tests share this list through keepTraceLine, so each clears it before installing the
// handler. A line left by an earlier test would upset their count of exactly one match.
QStringList g_traceLines;

// qInstallMessageHandler takes a plain function pointer, so the handler cannot capture a local
// list and writes to the file's global instead. While installed it gets the messages of all
// categories; the ones it does not keep are dropped, because nothing is passed on to the previous
// handler.
void keepTraceLine(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    // The category is a C string that may be null, so it is tested first, and QLatin1String
    // compares the characters rather than the pointers.
    if (context.category && QLatin1String(context.category) == QLatin1String("strivela.trace"))
        g_traceLines << text;
}

} // namespace

TEST_F(CaptureWindowTest, CapturePressedWhileTheReplayIsShownIsRefusedOnceAndTheEmptyHeatToldAtFinish)
{
    QTest::keyClicks(pc(0).heatId, QStringLiteral("6"));
    QTest::mouseClick(pc(0).newFile, Qt::LeftButton);
    QTest::mouseClick(pc(0).start, Qt::LeftButton);
    // Replaced after the start, so the heat is started normally and the replay stands in the way
    // at the Capture press only.
    links().replayVisible = [] { return true; }; // Ctrl+Finish of the heat before showed it
    // The message comes up inside the press itself, so its answer has to be queued before.
    dialogs.addAnswer(QStringLiteral("OK"));
    QTest::mousePress(&form->Command_Capture(), Qt::LeftButton);
    frames(10);
    QTest::mouseRelease(&form->Command_Capture(), Qt::LeftButton);
    EXPECT_FALSE(form->station().capturing());
    EXPECT_EQ(form->station().framesWritten(), 0);
    ASSERT_EQ(dialogs.questions().size(), 1u); // at the press, none per frame
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("Replay window shown, capture not started!"));

    dialogs.addAnswer(QStringLiteral("OK"));
    QTest::mouseClick(pc(0).finish, Qt::LeftButton);
    ASSERT_EQ(dialogs.questions().size(), 2u);
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("No frame was captured for this heat!"));
    EXPECT_TRUE(pc(0).fileLabel->text().endsWith(QStringLiteral(" finished")));
    EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty());
}

TEST_F(CaptureWindowTest, FinishTellsOnlyOfAHeatWithoutAFrame)
{
    struct Case {
        int frames;
        QStringList told;
    };
    const Case cases[] = {{0, {QStringLiteral("No frame was captured for this heat!")}}, {3, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frames);
        // The dialogs keep their questions across both cases, so only those from this index on
        // belong to the current one.
        const size_t before = dialogs.questions().size();
        clock.advance(2500);
        QTest::keyClicks(pc(1).heatId, QStringLiteral("9"));
        QTest::mouseClick(pc(1).newFile, Qt::LeftButton);
        QTest::mouseClick(pc(1).start, Qt::LeftButton);
        QTest::mousePress(&form->Command_Capture(), Qt::LeftButton);
        frames(c.frames);
        QTest::mouseRelease(&form->Command_Capture(), Qt::LeftButton);
        // An answer is queued just for the case that asks, so none is left over for a later
        // question.
        if (!c.told.isEmpty())
            dialogs.addAnswer(QStringLiteral("OK"));
        QTest::mouseClick(pc(1).finish, Qt::LeftButton);
        QStringList told;
        for (size_t i = before; i < dialogs.questions().size(); ++i)
            told << dialogs.questions()[i].text;
        // Comparing whole lists catches a missing message as well as an extra one: 0 frames must
        // give exactly one text, 3 frames an empty list.
        EXPECT_EQ(told, c.told);
    }
}

TEST_F(CaptureWindowTest, TheRedCircleShowsOnlyInADevelopmentRun)
{
    for (const bool compiled : {false, true}) {
        SCOPED_TRACE(compiled);
        // The fixture's window was loaded in SetUp under the flag of that moment. It is destroyed
        // first, and the flag is set before the next window is built and loaded.
        form.reset();
        globals::g_Compiled = compiled;
        form = std::make_unique<Form_capture_multi_file>();
        auto *circle = form->findChild<QLabel *>(QStringLiteral("Shape_circle"));
        ASSERT_NE(circle, nullptr);
        EXPECT_TRUE(circle->isHidden()); // until the load
        form->formLoad();
        // These windows are not shown, so isVisible() would be false either way. isHidden() tells
        // whether the circle itself is hidden: false gives a shown circle, true a hidden one.
        EXPECT_EQ(circle->isHidden(), compiled);
        EXPECT_TRUE(circle->styleSheet().contains(QStringLiteral("red")));
    }
}

TEST_F(CaptureWindowTest, ViewLastFinishedHeatTracesTheAppendingFlagNotTheCaptureFlag)
{
    QTest::keyClicks(pc(0).heatId, QStringLiteral("2"));
    QTest::mouseClick(pc(0).newFile, Qt::LeftButton);
    QTest::mouseClick(pc(0).start, Qt::LeftButton);
    QTest::mousePress(&form->Command_Capture(), Qt::LeftButton); // capturing, nothing being appended
    frames(3);
    ASSERT_TRUE(form->station().capturing());

    g_traceLines.clear();
    // The handler, the filter rule and the trace are on only around the one action. The ASSERT
    // below comes after all three are put back, because it leaves the test at once and would
    // otherwise keep the handler installed for the next test.
    const QtMessageHandler previous = qInstallMessageHandler(keepTraceLine);
    QLoggingCategory::setFilterRules(QStringLiteral("strivela.trace.info=true"));
    Activate_Trace();
    form->item_view_last().trigger();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    Activate_Trace(); // the viewer is gone again for the next tests

    // Filtering by a QString looks for a plain substring, so the asterisk is an ordinary character
    // here and no wildcard.
    const QStringList found = g_traceLines.filter(QStringLiteral("*FCMF item_view_last_Click, m_Appending = "));
    ASSERT_EQ(found.size(), 1) << g_traceLines.join('\n').toStdString();
    EXPECT_TRUE(found.first().contains(QStringLiteral("m_Appending = False"))) << found.first().toStdString();
}

TEST_F(CaptureWindowTest, AutoStartIsTracedAsTheStartButtonOfPanelA)
{
    QTest::keyClicks(pc(0).heatId, QStringLiteral("3"));
    QTest::mouseClick(pc(0).newFile, Qt::LeftButton);

    g_traceLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepTraceLine);
    QLoggingCategory::setFilterRules(QStringLiteral("strivela.trace.info=true"));
    Activate_Trace();
    // Called on the station directly with no button clicked, yet the trace must hold the Start
    // button's line, with index 0 for panel A.
    form->station().Auto_Start();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    Activate_Trace();

    EXPECT_GT(form->station().panel(0).m_Start_PC_Mill, 0);
    const QStringList found = g_traceLines.filter(QStringLiteral("****Command_start_Click Index = "));
    ASSERT_EQ(found.size(), 1) << g_traceLines.join('\n').toStdString();
    EXPECT_TRUE(found.first().contains(QLatin1Char('0'))) << found.first().toStdString();
}
