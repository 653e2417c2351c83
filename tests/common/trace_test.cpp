/*
 * Checks what the trace calls send through Qt logging under the category strivela.trace. A message
 * handler installed for each test collects those lines in g_lines, and a fixed clock makes their
 * time stamps comparable. Setting the filter rule alone does not start the trace: Activate_Trace
 * has to follow it, and itself sends two lines first.
 */
#include "common/globals.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "common/trace_activation.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Global because qInstallMessageHandler takes a plain function pointer, which cannot carry a
// reference to the fixture.
QStringList g_lines;

void captureTrace(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // The category pointer can be null, so it is tested before the comparison; messages of other
    // categories are dropped.
    if (context.category && QLatin1String(context.category) == QLatin1String("strivela.trace"))
        g_lines.append(message);
}

class Trace : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_lines.clear();
        m_previous = qInstallMessageHandler(captureTrace);
        time_text::setDateTimeSource([] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); });
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previous);
        // The rules go before Activate_Trace below, so that its new look at the category finds the
        // trace switched off.
        QLoggingCategory::setFilterRules(QString());
        time_text::setDateTimeSource({});
        Activate_Trace(); // forget the viewer for the next test
        globals::resetToDefaults();
    }
    QtMessageHandler m_previous = nullptr;
};

TEST_F(Trace, ViewerSwitchedOnLaterIsNoticedOnlyAfterActivate)
{
    // Nothing known at the first trace line: nothing is sent.
    Trace_Line(QStringLiteral("*Frm_results, Form_Load, begin"));
    EXPECT_TRUE(g_lines.isEmpty());

    QLoggingCategory::setFilterRules(QStringLiteral("strivela.trace.info=true"));
    Trace_Line(QStringLiteral("*not yet"));
    EXPECT_TRUE(g_lines.isEmpty());

    globals::g_Version = QStringLiteral("6.1.33");
    globals::g_OS_Version = QStringLiteral("Debian 12");
    globals::g_CPU_Bitness = QStringLiteral("64");
    globals::g_OS_Bitness = QStringLiteral("64");
    Activate_Trace();
    ASSERT_EQ(g_lines.size(), 2);
    EXPECT_TRUE(g_lines[0].endsWith(QStringLiteral(": 20260307 140509: Trace activated at ") +
                                    General_Date_Time(time_text::now()) + QLatin1Char('\t')))
        << g_lines[0].toStdString();
    EXPECT_TRUE(g_lines[1].contains(QStringLiteral(": 6.1.33,") + globals::BUILD_STAMP + QLatin1Char(',')));
    EXPECT_TRUE(g_lines[1].endsWith(QStringLiteral("Debian 12 CPU = 64 OS = 64,\t"))) << g_lines[1].toStdString();

    Trace_Line(QStringLiteral("*Frm_results, Form_Load, begin"));
    ASSERT_EQ(g_lines.size(), 3);
    // The first field and the two numbers may vary, so the pattern leaves them open; stamp, text
    // and closing tab are fixed.
    const QRegularExpression header(QStringLiteral("^\\S+ C: \\d+: \\d+: 20260307 140509: \\*Frm_results, Form_Load, begin\\t$"));
    EXPECT_TRUE(header.match(g_lines[2]).hasMatch()) << g_lines[2].toStdString();
}

TEST_F(Trace, ItemsEachEndWithATabAndListsAreFlattened)
{
    QLoggingCategory::setFilterRules(QStringLiteral("strivela.trace.info=true"));
    Activate_Trace();
    // Drops the activation lines, so that index 0 is the line of Trace_Items.
    g_lines.clear();
    Trace_Items(QStringLiteral("*a"), 12, QStringList{QStringLiteral("x"), QStringLiteral("y")});
    ASSERT_EQ(g_lines.size(), 1);
    EXPECT_TRUE(g_lines[0].endsWith(QStringLiteral(": *a\t12\tx\ty\t"))) << g_lines[0].toStdString();
}

} // namespace
