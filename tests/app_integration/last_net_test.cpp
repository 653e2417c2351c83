// The program's application object: an error thrown from any event handler or slot is reported
// through the error handler, and the program goes on with the next event.
#include "app/main/strivela_application.h"
#include "common/error_handler.h"
#include "common/globals.h"
#include "common/kxv_error.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Drives real Qt events through the application object and checks what the error handler passes to
// its report sink. The fixture's sink turns each report into one line, "where | number
// description", and the tests compare those lines in the order they came in. main builds the one
// application object before any test runs, because widgets and timers need it.
class LastNetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        globals::g_Compiled = true;
        // The sink captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        error_handler::setReportSink([this](const QString &description, int number, const QString &where) {
            reports << where + " | " + QString::number(number) + " " + description;
        });
    }
    void TearDown() override { error_handler::setReportSink({}); }

    QStringList reports;
};

} // namespace

TEST_F(LastNetTest, AnErrorThrownFromAButtonsSlotIsReportedAndTheProgramGoesOn)
{
    QPushButton failing(QStringLiteral("Start"));
    failing.setObjectName(QStringLiteral("Command_start"));
    QObject::connect(&failing, &QPushButton::clicked, [] {
        throw KxvError(91, QStringLiteral("Object variable or With block variable not set"));
    });
    int worked = 0;
    QPushButton other(QStringLiteral("Abort"));
    QObject::connect(&other, &QPushButton::clicked, [&] { ++worked; });
    failing.show();
    other.show();

    QTest::mouseClick(&failing, Qt::LeftButton);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("event MouseButtonRelease of QPushButton Command_start | 91 Object variable"))
        << reports[0].toStdString();
    // The exception left the slot in the middle of a click, yet the button must not stay pressed.
    EXPECT_FALSE(failing.isDown());
    QTest::mouseClick(&failing, Qt::LeftButton); // the same button again
    QTest::mouseClick(&other, Qt::LeftButton);
    // Two clicks on the failing button give two reports and the click on the other gives none.
    EXPECT_EQ(reports.size(), 2);
    EXPECT_EQ(worked, 1);
}

TEST_F(LastNetTest, AnErrorFromAQueuedCallOrATimerIsReportedToo)
{
    bool later = false;
    QTimer::singleShot(0, [] { throw std::runtime_error("disk gone"); });
    // An int is no std::exception and carries no text, so its report reads "0 Unknown error".
    QTimer::singleShot(0, [] { throw 42; });
    QTimer::singleShot(5, [&] { later = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return later; }, 5000));
    ASSERT_EQ(reports.size(), 2) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports[0].endsWith("| 0 disk gone")) << reports[0].toStdString();
    EXPECT_TRUE(reports[1].endsWith("| 0 Unknown error")) << reports[1].toStdString();
}

int main(int argc, char **argv)
{
    // The platform has to be chosen before the application is constructed; a value already set is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    StrivelaApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
