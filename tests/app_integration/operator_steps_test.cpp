// The operator steps of whole-program runs: typing into a box of a window that is not the
// active one, steps that go on into a modal window, and the hand-over to a test through files.
#include "app/main/program_setup.h"
#include "platform/data_dir.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A box that counts how often it lost the focus and keeps the text it had then.
class WatchedBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    int focusLost = 0;
    QString textAtFocusLoss;

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        ++focusLost;
        textAtFocusLoss = text();
    }
};

} // namespace

TEST(OperatorSteps, TypingGivesTheBoxTheFocusAndLeavesIt)
{
    QWidget form;
    form.setObjectName("Form_with_box");
    auto *layout = new QVBoxLayout(&form);
    auto *box = new WatchedBox(&form);
    box->setObjectName("Text_Event");
    box->setText("old");
    layout->addWidget(box);
    layout->addWidget(new QPushButton("Next", &form));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QWidget other; // the active window: the box's window is behind it
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    box->focusLost = 0; // the box lost the focus with its window; only the typing counts

    program_setup::runOperatorSteps("Text_Event=Regatta 2026");
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->focusLost > 0; }, 10000));
    EXPECT_EQ(box->focusLost, 1);
    EXPECT_EQ(box->textAtFocusLoss, "Regatta 2026");
    EXPECT_EQ(QApplication::activeWindow(), &form);
}

TEST(OperatorSteps, StepsGoOnIntoAModalWindow)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *ask = new QPushButton("Ask", &form);
    layout->addWidget(ask);
    form.show();
    QString typed;
    int answer = -1;
    bool returned = false;
    QObject::connect(ask, &QPushButton::clicked, [&] {
        QDialog question(&form);
        auto *inner = new QVBoxLayout(&question);
        auto *box = new QLineEdit(&question);
        box->setObjectName("Text_Answer");
        inner->addWidget(box);
        auto *ok = new QPushButton("Done", &question);
        inner->addWidget(ok);
        QObject::connect(ok, &QPushButton::clicked, &question, &QDialog::accept);
        // Never hangs the test: a question left open is closed after a while.
        QTimer::singleShot(15000, &question, &QDialog::reject);
        answer = question.exec();
        typed = box->text();
        returned = true;
    });

    program_setup::runOperatorSteps("Ask;Text_Answer=42;Done");
    ASSERT_TRUE(QTest::qWaitFor([&] { return returned; }, 20000));
    EXPECT_EQ(answer, QDialog::Accepted);
    EXPECT_EQ(typed, "42");
}

TEST(OperatorSteps, MarkTellsTheTestAndWaitforLetsTheStepsGoOn)
{
    strivela::test::TempDataDir dir;
    platform::setDataDirOverride(dir.path());
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *next = new QPushButton("Next", &form);
    layout->addWidget(next);
    form.show();
    int clicks = 0;
    QObject::connect(next, &QPushButton::clicked, [&] { ++clicks; });

    program_setup::runOperatorSteps("mark:ready;waitfor:go-on;Next");
    const QString ready = QDir(dir.path()).filePath("ready");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(ready); }, 10000));
    QTest::qWait(500); // the steps are held at the wait: nothing is pressed meanwhile
    EXPECT_EQ(clicks, 0);
    QFile goOn(QDir(dir.path()).filePath("go-on"));
    ASSERT_TRUE(goOn.open(QIODevice::WriteOnly));
    goOn.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks > 0; }, 10000));
    EXPECT_EQ(clicks, 1);
    platform::setDataDirOverride({});
}

namespace {

// A box that keeps the keys held at each mouse press it got, and whether it had the focus then.
class ClickedBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QList<Qt::KeyboardModifiers> pressedWith;
    QList<bool> focusedAtPress;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        pressedWith << event->modifiers();
        focusedAtPress << hasFocus();
        QLineEdit::mousePressEvent(event);
    }
};

} // namespace

TEST(OperatorSteps, AClickGivesTheFocusFirstAndHoldsTheNamedKeys)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *first = new ClickedBox(&form);
    first->setObjectName("Text_first");
    auto *second = new ClickedBox(&form);
    second->setObjectName("Text_second");
    layout->addWidget(first);
    layout->addWidget(second);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // A key name the step does not know clicks nothing; the steps go on.
    program_setup::runOperatorSteps("click:Text_first;click:Text_second=Ctrl+Shift;click:Text_first=Hyper;"
                                    "click:Text_first=Alt");
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->pressedWith.size() == 2; }, 20000));
    EXPECT_EQ(first->pressedWith, (QList<Qt::KeyboardModifiers>{Qt::NoModifier, Qt::AltModifier}));
    EXPECT_EQ(second->pressedWith, (QList<Qt::KeyboardModifiers>{Qt::ControlModifier | Qt::ShiftModifier}));
    EXPECT_EQ(first->focusedAtPress, (QList<bool>{true, true}));
    EXPECT_EQ(second->focusedAtPress, (QList<bool>{true}));
    EXPECT_TRUE(first->hasFocus());
}
