// A marathon day on the two marathon windows, driven through their widgets: a start list made
// and edited, heats started by the box's start button, the clock and the keyboard, passing times
// set for competitors of several heats with a duplicate and an override, and the result file closed.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QXmlStreamReader>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "common/error_handler.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/time_text.h"
#include "common/twips.h"
#include "common/window_registry.h"
#include "marathon/form_strivela_marathon.h"
#include "marathon/frm_dualentry.h"
#include "marathon/frm_strivela_marathon_settime.h"
#include "marathon/marathon_heat_file.h"
#include "marathon/marathon_links.h"
#include "marathon/marathon_windows.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "replay/elapsed_time.h"
#include "tests/marathon/marathon_result_entries.h"
#include "tests/support/test_support.h"

using marathon::HeatField;
using strivela::test::readAll;

namespace {

// A time of day as milliseconds since midnight, the unit showFieldTime takes. 09:05:00 gives
// (32400 + 300) * 1000 = 32700000, and a whole day, 86400000, still fits in 32 bits.
constexpr int32_t hms(int h, int m, int s) { return (h * 3600 + m * 60 + s) * 1000; }

// Runs the real windows against replaced surroundings: a temporary data folder, scripted answers
// to message boxes, and links that stand for the replay window. Two times are kept apart: "now" is
// the date and time the program reads for starts and file names, while "clock" is moved by hand
// between clicks on Set time. Windows are created through form<>() and live until the registry
// unloads them, so a reference to one is dead after unloadAll.
class MarathonDay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Several tests unload every window halfway through; with an empty handler, nothing more
        // happens when the registry runs empty.
        WindowRegistry::instance().setOnEmpty([] {});
        // Comes before any window is loaded, because the heat window looks for its start list in
        // this folder while it loads.
        globals::setDataFolder(dir.path());
        globals::g_Initialised = true;
        globals::g_Marathon_Mode = true;
        globals::g_Computer_Name = QStringLiteral("BACKPC");
        platform::setDialogs(&dialogs);
        platform::setClock(&clock);
        // A report is kept as "place: text", so a test can check by its beginning which routine
        // reported.
        error_handler::setReportSink([this](const QString &d, int, const QString &where) { reports << where + ": " + d; });
        time_text::setDateTimeSource([this] { return now; });
        // The link functions read the fixture's members when they are called. A test that changes
        // recordingOpen or field is therefore seen by the windows at their next call, without
        // setting the links again.
        auto &l = marathon::links();
        l.recordingOpen = [this] { return recordingOpen; };
        l.recordingPath = [] { return QStringLiteral("/cap/MARATHONHeat1.kx3"); };
        // 0 stands for no field on display, whatever field number was shown before the recording
        // was closed.
        l.displayedField = [this] { return recordingOpen ? field : 0; };
        l.recordingComputerName = [] { return QStringLiteral("CAPPC"); };
        l.recordingEventName = [] { return QStringLiteral("LAKE RACE"); };
        // Only notes the frame asked for and hands no time back to the set-time window. A test
        // that needs the replay's answer puts its own function here.
        l.showFrame = [this](int frame) { shownFrames << frame; };
        l.showHeatInSetTime = marathon_windows::showHeatInSetTime;
        l.openRecording = [this](const QString &path) {
            opened << path;
            return true;
        };
    }
    void TearDown() override
    {
        // The windows go first, while dialogs, clock and links are still in place: unloading can
        // save the heat file and can ask a question.
        WindowRegistry::instance().unloadAll();
        // Deletions put off with deleteLater are carried out here, since no event loop runs
        // between tests to do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The link functions hold a pointer to this fixture, as do the report sink and the time
        // source below, so they are dropped before the fixture is destroyed.
        marathon::links() = {};
        platform::setDialogs(nullptr);
        platform::setClock(nullptr);
        error_handler::setReportSink({});
        time_text::setDateTimeSource({});
        globals::resetToDefaults();
    }

    // The replay window shows a field with this time of day.
    void showField(int32_t timeOfDay, int32_t frame)
    {
        // The number is set before the window is told the time, and it is set even when the window
        // is not loaded, so that displayedField and the time shown belong to the same field.
        field = frame;
        if (auto *setTime = WindowRegistry::instance().ifLoaded<Frm_Strivela_Marathon_settime>())
            setTime->showFieldTime(QStringLiteral("field"), timeOfDay);
    }
    static void focusOut(QWidget *box)
    {
        // The event is sent straight to the box, so its leaving code runs without the focus really
        // moving and without the window being active. Tests about real focus changes use mouse
        // clicks, Tab or window activation instead.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    }
    static void type(QLineEdit *box, const QString &text)
    {
        // Clearing comes first because keyClicks adds to what is there; with an empty text the box
        // is simply left empty. The focus-out at the end is what makes the window take over the
        // value.
        box->clear();
        QTest::keyClicks(box, text);
        focusOut(box);
    }
    void triggerMenu(QMainWindow &w, const QString &menu, const QString &item)
    {
        // Menu and item are found by their exact texts, so a renamed item ends in the failure at
        // the bottom, which lets the test go on.
        for (QAction *m : w.menuBar()->actions()) {
            if (m->text() != menu)
                continue;
            for (QAction *a : m->menu()->actions())
                if (a->text() == item) {
                    // Nothing of the window is touched after the trigger: the "End" item of the
                    // Debug menu unloads the very window whose actions are being walked here.
                    a->trigger();
                    return;
                }
        }
        ADD_FAILURE() << "no menu item " << item.toStdString();
    }
    QStringList asked(size_t from = 0) const
    {
        // The texts asked since a mark. A test takes questions().size() as the mark before it
        // acts; when nothing was asked after that, the loop does not run and the list is empty.
        QStringList out;
        for (size_t i = from; i < dialogs.questions().size(); ++i)
            out << dialogs.questions()[i].text;
        return out;
    }
    void clickSetTime(Frm_Strivela_Marathon_settime &w)
    {
        // The click returns after the dialogs it brings up are closed. Answers, and timers that
        // press buttons in the duplicate dialog, therefore have to be queued before this call.
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Command_XML")), Qt::LeftButton);
    }
    // A start list with heats M1 (start 09:05:00) and M2 (10:00:00), and the Heat IDs of more heats
    // when given; both windows loaded and heat 1 selected.
    Frm_Strivela_Marathon_settime &openDay(const std::map<int, QString> &moreIds = {})
    {
        // The start list is written to disk before a window exists, so the heat window finds it
        // the way it would find one from an earlier day.
        marathon::MarathonHeatFile file(globals::g_Marathon_Paths.heatFile);
        file.Create_Strivela_Marathon_File(now);
        file.setPresent(true);
        // The columns stand in the order of the field list in the inner loop: ID, name, highest
        // competitor number, start. The index i walks along with that list, so both must be
        // changed together.
        const QStringList heats[] = {{"M1", "Class 1", "50", "09:05:00"}, {"M2", "Class 2", "99", "10:00:00"}};
        // Heats are counted from 1, the array from 0.
        for (int heat = 1; heat <= 2; ++heat) {
            int i = 0;
            for (HeatField f : {HeatField::Num, HeatField::Name, HeatField::HighCompetitor, HeatField::Start})
                file.setValue(heat, f, heats[heat - 1][i++]);
        }
        for (const auto &[heat, id] : moreIds)
            file.setValue(heat, HeatField::Num, id);
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot be used
        // in a function that returns a reference.
        EXPECT_EQ(file.Save_Marathon_File(), marathon::MarathonHeatFile::SaveOutcome::Saved);
        // Queued before the windows load, since the question comes up while they do.
        dialogs.addAnswer(QStringLiteral("OK")); // Created a new Marathon result file
        form<Form_Strivela_marathon>().Show();
        return form<Frm_Strivela_Marathon_settime>();
    }
    // The heat window of openDay, active, with heats 5, 12 and 45 holding A5, M12 and H45 too.
    Form_Strivela_marathon &activeHeatWindow()
    {
        // The three extra heats cover the cases of a scroll by ten: heat 5 is on display at first,
        // heat 12 takes over row 2 afterwards, and heat 45 is off screen both before and after.
        openDay({{5, QStringLiteral("A5")}, {12, QStringLiteral("M12")}, {45, QStringLiteral("H45")}});
        Form_Strivela_marathon &heats = form<Form_Strivela_marathon>();
        // Key and focus handling depends on the active window; without this, focusWidget() would
        // not name the box that was clicked.
        QApplication::setActiveWindow(&heats);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&heats));
        return heats;
    }
    // The open result file's entries: "heat/competitor|elapsed|file|frame".
    QStringList resultEntries() const
    {
        // Read from disk on each call, so a test sees what was really stored and not what the
        // window believes.
        return strivela::test::marathonResultEntries(readAll(dir.file(QStringLiteral("StrivelaMarathon_Temp.xml"))));
    }

    // Declared first and so destroyed last: the folder outlives the other members.
    strivela::test::TempDataDir dir;
    // Gives the queued answers in turn and records each question; one that comes without an answer
    // waiting is listed as unexpected, which most tests check at their end.
    platform::ScriptedDialogs dialogs;
    // Moves only when a test advances it. Two clicks on Set time without an advance count as a
    // double click.
    platform::ManualClock clock{100000};
    QDateTime now{QDate(2026, 6, 7), QTime(9, 58, 0)};
    bool recordingOpen = true;
    int32_t field = 0;
    QStringList reports;
    QList<int> shownFrames;
    QStringList opened;
};

TEST_F(MarathonDay, StartListStartsPassingTimesAndClosedResultFile)
{
    // Load without a start list, then create one from the menu.
    dialogs.addAnswer(QStringLiteral("OK")); // No Marathon XML file found!
    // Loading already asks about the missing file, so the answer had to be queued one line
    // earlier.
    Form_Strivela_marathon &heats = form<Form_Strivela_marathon>();
    heats.show();
    EXPECT_EQ(asked(), QStringList{QStringLiteral("No Marathon XML file found!")});
    QTest::keyClicks(heats.row(1).heat, QStringLiteral("K"));
    EXPECT_EQ(heats.row(1).heat->text(), QString()) << "no file: typing is refused";

    // Entered before the file exists; the same name has to turn up as event_name in marathon.xml
    // at the end of the day.
    heats.Text_racename().setText(QStringLiteral("Lake race"));
    dialogs.addAnswer(QStringLiteral("OK")); // Created a new Marathon result file (set-time window loads)
    triggerMenu(heats, QStringLiteral("Form"), QStringLiteral("Create marathon file"));
    ASSERT_TRUE(QFileInfo::exists(globals::g_Marathon_Paths.heatFile));
    EXPECT_EQ(heats.row(1).heat->text(), QString());
    EXPECT_EQ(heats.row(30).item->text(), QStringLiteral("30"));

    // The highest competitor numbers divide the field: up to 50 belongs to M1, 51 to 99 to M2 and
    // 100 to 150 to M3. Find Heat relies on this further down.
    const QStringList ids = {"M1", "M2", "M3"};
    const QStringList highest = {"50", "99", "150"};
    for (int r = 1; r <= 3; ++r) {
        type(heats.row(r).heat, ids[r - 1]);
        type(heats.row(r).name, QStringLiteral("Class ") + QString::number(r));
        type(heats.row(r).competitor, highest[r - 1]);
    }
    // A Heat ID another row holds is refused.
    const size_t before = dialogs.questions().size();
    dialogs.addAnswer(QStringLiteral("OK"));
    type(heats.row(4).heat, QStringLiteral("M2"));
    EXPECT_EQ(asked(before), QStringList{QStringLiteral("Duplicate Heat ID! M2")});
    EXPECT_EQ(heats.row(4).heat->text(), QString());

    // Heat 1 started by the clock: the start time typed.
    type(heats.row(1).start, QStringLiteral("9:5"));
    // Hours and minutes typed with one digit are filled up and the seconds added once the box is
    // left.
    EXPECT_EQ(heats.row(1).start->text(), QStringLiteral("09:05:00"));

    // Heat 2 started by the box's start button, after the list was scrolled away from it.
    QTest::mouseClick(heats.row(2).heat, Qt::LeftButton);
    // The selection is a heat number, not a row number, which is why it can outlive a scroll.
    EXPECT_EQ(heats.last_Selected_Heat, 2);
    QTest::mouseClick(heats.findChild<QToolButton *>(QStringLiteral("UpDown1_down")), Qt::LeftButton);
    EXPECT_EQ(heats.row(1).item->text(), QStringLiteral("11"));
    // The start takes its time from "now", so it is set before the start button is pressed.
    now = QDateTime(QDate(2026, 6, 7), QTime(10, 0, 0));
    heats.Start_From_box();
    EXPECT_EQ(heats.heatFile().value(2, HeatField::Start), QStringLiteral("10:00:00"));
    EXPECT_EQ(heats.heatFile().value(12, HeatField::Start), QString()) << "the row now showing heat 12 keeps nothing";
    // From 11 three steps of ten would lead to 41, but the list stops with heat 40 in row 1. That
    // puts heat 60, the last one shown, in row 21 and leaves row 22 without a heat.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(heats.findChild<QToolButton *>(QStringLiteral("UpDown1_down")), Qt::LeftButton);
    EXPECT_EQ(heats.row(1).item->text(), QStringLiteral("40"));
    EXPECT_EQ(heats.row(21).item->text(), QStringLiteral("60"));
    EXPECT_FALSE(heats.row(22).heat->isEnabled());
    // Four steps of ten back from 40 would lead to 0; the list stops at heat 1.
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(heats.findChild<QToolButton *>(QStringLiteral("UpDown1_up")), Qt::LeftButton);
    EXPECT_EQ(heats.row(1).item->text(), QStringLiteral("1"));

    // Heat 3 started by the keyboard: Ctrl + click on its start time, stored when it loses the focus.
    now = QDateTime(QDate(2026, 6, 7), QTime(10, 2, 30));
    QTest::mouseClick(heats.row(3).start, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(heats.row(3).start->text(), QStringLiteral("10:02:30"));
    // The time also goes to the clipboard at the click, before the heat file holds it.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("10:02:30"));
    focusOut(heats.row(3).start);
    EXPECT_EQ(heats.heatFile().value(3, HeatField::Start), QStringLiteral("10:02:30"));

    // A box start with no heat selected is kept and given to the heat picked next.
    QTest::mouseClick(heats.findChild<QWidget *>(QStringLiteral("Label_heats")), Qt::LeftButton);
    // 0 means that no heat is selected; real heats begin at 1.
    EXPECT_EQ(heats.last_Selected_Heat, 0);
    now = QDateTime(QDate(2026, 6, 7), QTime(10, 4, 0));
    // Marks the present number of questions, so that the earlier ones are left out of the next
    // check.
    size_t mark = dialogs.questions().size();
    dialogs.addAnswer(QStringLiteral("OK"));
    heats.Start_From_box();
    ASSERT_TRUE(heats.pendingBoxStart());
    EXPECT_TRUE(asked(mark).join(QString()).contains(QStringLiteral("10:04:00")));
    // Picking a heat while a box start is waiting asks whether the start belongs to it. "No" has
    // to leave heat 1's own start, 09:05:00, as it was.
    dialogs.addAnswer(QStringLiteral("No")); // not heat 1
    QTest::mouseClick(heats.row(1).heat, Qt::LeftButton);
    EXPECT_EQ(heats.heatFile().value(1, HeatField::Start), QStringLiteral("09:05:00"));
    heats.Start_From_box(); // heat 1 is selected now, so it is a plain start: put it back
    type(heats.row(1).start, QStringLiteral("09:05"));

    // Passing times.
    Frm_Strivela_Marathon_settime &setTime = form<Frm_Strivela_Marathon_settime>();
    // The click reaches the set-time window through the showHeatInSetTime link, which fills in the
    // labels checked next.
    QTest::mouseClick(heats.row(1).heat, Qt::LeftButton);
    EXPECT_EQ(setTime.Lbl_heatID().text(), QStringLiteral("M1"));
    EXPECT_EQ(setTime.Label_starttime().text(), QStringLiteral("09:05:00"));
    // 09:35:07.340 less the start 09:05:00 is 30 minutes 7.34 seconds. The label shows hundredths
    // after a comma and has a leading space.
    showField(hms(9, 35, 7) + 340, 120);
    EXPECT_EQ(setTime.Label_elapsed().text(), QStringLiteral(" 30:07,34"));
    setTime.Text_kanoe_num().setText(QStringLiteral("12"));
    clickSetTime(setTime);
    EXPECT_EQ(setTime.Label_num_competitors().text(), QStringLiteral("1 entries"));
    clickSetTime(setTime); // a double click adds nothing and asks nothing
    EXPECT_EQ(setTime.Label_num_competitors().text(), QStringLiteral("1 entries"));

    // Competitor 60: Find Heat picks heat 2; its time runs from the box start.
    clock.advance(2000);
    // 60 is above M1's highest number, 50, and within M2's 99.
    setTime.Text_kanoe_num().setText(QStringLiteral("60"));
    QTest::mouseClick(setTime.findChild<QPushButton *>(QStringLiteral("Command_find_heat")), Qt::LeftButton);
    EXPECT_EQ(setTime.Lbl_heatID().text(), QStringLiteral("M2"));
    // 10:40:00 less M2's box start of 10:00:00 gives the 40:00,00 expected in the closed file.
    showField(hms(10, 40, 0), 300);
    clickSetTime(setTime);
    // Competitor 7 of heat 1 with the same field, and competitor 12 of heat 3 (another heat: no duplicate).
    clock.advance(2000);
    QTest::mouseClick(heats.row(3).heat, Qt::LeftButton);
    setTime.Text_kanoe_num().setText(QStringLiteral("12"));
    // 10:42:30 less 10:02:30 is 40:00,00 as well, so M2 and M3 hold equal times with different
    // frames.
    showField(hms(10, 42, 30), 310);
    clickSetTime(setTime);
    // A duplicate is the same number in the same heat. Number 12 in M3 therefore adds a third
    // entry next to number 12 in M1.
    EXPECT_EQ(setTime.Label_num_competitors().text(), QStringLiteral("3 entries"));

    // Competitor 12 of heat 1 again: the duplicate dialog; first shows the earlier picture, then overrides.
    clock.advance(2000);
    QTest::mouseClick(heats.row(1).heat, Qt::LeftButton);
    // One second and one frame later than the entry stored, so the result tells which of the two
    // passings was kept: 30:08,00 with frame 121 or 30:07,34 with frame 120.
    showField(hms(9, 35, 8), 121);
    mark = dialogs.questions().size();
    dialogs.addAnswer(QStringLiteral("OK")); // New result saved
    // The duplicate dialog keeps clickSetTime from returning. The timer is set first and fires in
    // the dialog's own event loop, where it can look at the buttons and press them.
    QTimer::singleShot(0, [&] {
        frm_dualentry &dual = setTime.dualEntry();
        EXPECT_TRUE(dual.isVisible());
        QTest::mouseClick(&dual.Command_show_old(), Qt::LeftButton);
        EXPECT_FALSE(dual.Command_show_old().isEnabled());
        QTest::mouseClick(&dual.Command_show_current(), Qt::LeftButton);
        QTest::mouseClick(&dual.Override(), Qt::LeftButton);
    });
    clickSetTime(setTime);
    EXPECT_EQ(asked(mark), QStringList{QStringLiteral("New result saved")});
    // The stored frame for the earlier picture, then the new one on the way back.
    EXPECT_EQ(shownFrames, (QList<int>{120, 121}));
    // An override replaces the entry in place, so the count stays at three.
    EXPECT_EQ(setTime.Label_num_competitors().text(), QStringLiteral("3 entries"));
    // "Do nothing" keeps the entry.
    clock.advance(2000);
    // No answer is queued this time: leaving the entry alone must not bring up "New result saved".
    QTimer::singleShot(0, [&] { QTest::mouseClick(&setTime.dualEntry().CancelButton(), Qt::LeftButton); });
    clickSetTime(setTime);

    // Refusals: no competitor, a heat without a start.
    mark = dialogs.questions().size();
    dialogs.addAnswer(QStringLiteral("OK"));
    dialogs.addAnswer(QStringLiteral("OK"));
    setTime.Text_kanoe_num().clear();
    clickSetTime(setTime);
    // Heat 5 gets an ID but no start, so there is nothing to count an elapsed time from.
    type(heats.row(5).heat, QStringLiteral("M5"));
    QTest::mouseClick(heats.row(5).heat, Qt::LeftButton);
    setTime.Text_kanoe_num().setText(QStringLiteral("200"));
    clickSetTime(setTime);
    EXPECT_EQ(asked(mark), (QStringList{QStringLiteral("No competitor entered!"), QStringLiteral("No start time for heat M5!")}));

    // Close under the dated name.
    const QString temp = dir.file(QStringLiteral("StrivelaMarathon_Temp.xml"));
    // Kept from before the closing, to compare its lastfile mark with that of the closed file.
    const QByteArray open = readAll(temp);
    // The name of the closed file is built from this moment: year, month, day, hour, minute and
    // second with two digits each give 260607123015.
    now = QDateTime(QDate(2026, 6, 7), QTime(12, 30, 15));
    dialogs.addAnswer(QStringLiteral("OK"));
    // Closing does three things that are checked below: the entries move to the dated file, the
    // count goes back to 0, and an open file without competitors takes the old one's place.
    QTest::mouseClick(setTime.findChild<QPushButton *>(QStringLiteral("Command_close")), Qt::LeftButton);
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("The result file is now closed"));
    EXPECT_EQ(setTime.Label_num_competitors().text(), QStringLiteral("0 entries"));
    const QStringList closedFiles = QDir(dir.path()).entryList({QStringLiteral("MarathonResults*")});
    ASSERT_EQ(closedFiles, QStringList{QStringLiteral("MarathonResults260607123015 .xml")});
    EXPECT_EQ(readAll(temp).count("<competitor"), 0) << "a new open file";
    EXPECT_TRUE(open.contains("<lastfile>false</lastfile>"));

    // The closed result file, element by element, as another parser reads it.
    QXmlStreamReader xml(readAll(dir.file(closedFiles[0])));
    // Rebuilds the entries from a flat walk through the file. A result element sets the current
    // heat, a competitor element begins a new entry under it, and the elements inside the
    // competitor are added to that last entry in the order they stand in the file.
    QStringList heatsSeen, entries;
    QString current, lastfile, event, capture, back;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("heat"))
            heatsSeen << a.value(QStringLiteral("id")).toString() + QLatin1Char(' ') + a.value(QStringLiteral("name")).toString()
                             + QLatin1Char(' ') + a.value(QStringLiteral("start_time")).toString();
        else if (xml.name() == QLatin1String("result"))
            current = a.value(QStringLiteral("id")).toString();
        else if (xml.name() == QLatin1String("competitor"))
            entries << current + QLatin1Char('/') + a.value(QStringLiteral("nbr")).toString();
        else if (xml.name() == QLatin1String("elapsed_time") || xml.name() == QLatin1String("video_frame")
                 || xml.name() == QLatin1String("video_file"))
            entries.last() += QLatin1Char('|') + xml.readElementText();
        else if (xml.name() == QLatin1String("lastfile"))
            lastfile = xml.readElementText();
        else if (xml.name() == QLatin1String("event"))
            event = xml.readElementText();
        else if (xml.name() == QLatin1String("capturehost"))
            capture = xml.readElementText();
        else if (xml.name() == QLatin1String("backofficehost"))
            back = xml.readElementText();
    }
    // Checked before the contents, because a broken file ends the loop early and would leave lists
    // that are merely too short.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // M5 is missing: its one attempt was refused, and it left no trace in the result file.
    EXPECT_EQ(heatsSeen, (QStringList{"M1 Class 1 09:05:00", "M2 Class 2 10:00:00", "M3 Class 3 10:02:30"}));
    // M1/12 carries the override, and "Do nothing" afterwards did not change it. An overridden
    // time keeps the label's leading space, while times entered once are stored without it. Frame
    // numbers are filled up to four digits.
    EXPECT_EQ(entries, (QStringList{"M1/12| 30:08,00|/cap/MARATHONHeat1.kx3|0121",
                                    "M2/60|40:00,00|/cap/MARATHONHeat1.kx3|0300",
                                    "M3/12|40:00,00|/cap/MARATHONHeat1.kx3|0310"}));
    EXPECT_EQ(lastfile, QStringLiteral("true"));
    EXPECT_EQ(event, QStringLiteral("LAKE RACE"));
    EXPECT_EQ(capture, QStringLiteral("CAPPC"));
    EXPECT_EQ(back, QStringLiteral("BACKPC"));

    // marathon.xml, element by element.
    WindowRegistry::instance().unloadAll(); // saves the heat file
    // Read after the unload, so that changes saved by the closing window are included.
    QXmlStreamReader heatXml(readAll(globals::g_Marathon_Paths.heatFile));
    QStringList rows;
    QString eventName;
    while (!heatXml.atEnd()) {
        if (heatXml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (heatXml.name() == QLatin1String("event_name"))
            eventName = heatXml.readElementText();
        // The first four heats are enough to see the three that were entered and the one whose ID
        // was refused.
        if (heatXml.name() == QLatin1String("heat") && heatXml.attributes().value(QStringLiteral("id")).toInt() <= 4) {
            QStringList values;
            // readNextStartElement stops at the end of the heat element, so exactly the children
            // of this heat are collected, in file order.
            while (heatXml.readNextStartElement())
                values << heatXml.readElementText();
            rows << values.join(QLatin1Char(','));
        }
    }
    ASSERT_FALSE(heatXml.hasError());
    EXPECT_EQ(eventName, QStringLiteral("Lake race"));
    // Heat 4 gives three commas between four empty values: the refused "M2" was not stored.
    EXPECT_EQ(rows, (QStringList{"M1,Class 1,50,09:05:00", "M2,Class 2,99,10:00:00", "M3,Class 3,150,10:02:30", ",,,"}));
    // Over the whole day no error was reported, and no question came without an answer queued for
    // it.
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty()) << dialogs.unexpectedQuestions().join(QLatin1Char('\n')).toStdString();
}

TEST_F(MarathonDay, OverrideStoresThePassingEnteredWhateverTheDialogShowed)
{
    Frm_Strivela_Marathon_settime &setTime = openDay();
    // The replay: showing a field hands its time of day over, 40 ms a field from 09:00:00.
    auto timeOf = [](int32_t f) { return hms(9, 0, 0) + f * 40; };
    // Takes the place of the fixture's recording-only function. Going back to the earlier picture
    // now changes the field and time on display, as a real replay does, so an entry taken from the
    // display at the moment of the override would be the wrong one.
    marathon::links().showFrame = [&](int frame) {
        shownFrames << frame;
        showField(timeOf(frame), frame);
    };
    setTime.Text_kanoe_num().setText(QStringLiteral("12"));
    // 34000 fields of 40 ms are 22:40 after 09:00:00; less the start at 09:05:00 that leaves
    // 17:40,00. The field number is above 32767, so a 16-bit signed number could not hold it.
    showField(timeOf(34000), 34000); // past 16 bits
    clickSetTime(setTime);
    ASSERT_EQ(resultEntries(), QStringList{"M1/12|17:40,00|/cap/MARATHONHeat1.kx3|34000"});

    // Again at a later field: look at the earlier passing, come back, keep the earlier one.
    clock.advance(2000);
    // The later passing, 18:00,00, must not be stored, since the dialog is left with the cancel
    // button.
    showField(timeOf(34500), 34500);
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(&setTime.dualEntry().Command_show_old(), Qt::LeftButton);
        QTest::mouseClick(&setTime.dualEntry().Command_show_current(), Qt::LeftButton);
        QTest::mouseClick(&setTime.dualEntry().CancelButton(), Qt::LeftButton);
    });
    clickSetTime(setTime);
    // One request for each of the two buttons: the stored field, then the field being entered.
    EXPECT_EQ(shownFrames, (QList<int>{34000, 34500}));

    // Once more, and override while the earlier passing is on display: the passing entered is stored.
    clock.advance(2000);
    showField(timeOf(34600), 34600);
    dialogs.addAnswer(QStringLiteral("OK")); // New result saved
    QTimer::singleShot(0, [&] {
        // The earlier picture stays on display here, with no way back before the override.
        QTest::mouseClick(&setTime.dualEntry().Command_show_old(), Qt::LeftButton);
        QTest::mouseClick(&setTime.dualEntry().Override(), Qt::LeftButton);
    });
    clickSetTime(setTime);
    EXPECT_EQ(shownFrames, (QList<int>{34000, 34500, 34000}));
    // Field 34600 is 23:04 after 09:00:00, so 18:04,00 after the start. An entry taken from the
    // display would have read 17:40,00 and 34000.
    EXPECT_EQ(resultEntries(), QStringList{"M1/12| 18:04,00|/cap/MARATHONHeat1.kx3|34600"});
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("New result saved"));
    EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty()) << dialogs.unexpectedQuestions().join(QLatin1Char('\n')).toStdString();
}

TEST_F(MarathonDay, SetTimeWithNoFieldShownIsRefused)
{
    Frm_Strivela_Marathon_settime &setTime = openDay();
    setTime.Text_kanoe_num().setText(QStringLiteral("7"));
    showField(hms(9, 10, 0), 100);
    // The set-time window was handed a time before this and has not been told otherwise. The
    // refusal therefore has to come from asking the link for the field, which now gives 0.
    recordingOpen = false; // Close File: no recording, no field on display
    const size_t mark = dialogs.questions().size();
    dialogs.addAnswer(QStringLiteral("OK"));
    clickSetTime(setTime);
    EXPECT_EQ(asked(mark), QStringList{QStringLiteral("No replay field shown!")});
    EXPECT_EQ(resultEntries(), QStringList());
    EXPECT_EQ(setTime.Label_num_competitors().text(), QStringLiteral("0 entries"));

    recordingOpen = true; // a recording opened again, its field shown
    showField(hms(9, 10, 4), 101);
    // The clock was not advanced since the refused click: a refusal does not make the next click
    // count as a double click. 09:10:04 less 09:05:00 is 05:04,00.
    clickSetTime(setTime);
    EXPECT_EQ(resultEntries(), QStringList{"M1/7|05:04,00|/cap/MARATHONHeat1.kx3|0101"});
    EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty()) << dialogs.unexpectedQuestions().join(QLatin1Char('\n')).toStdString();
}

TEST_F(MarathonDay, EntriesAreBuiltFromTheSelectedHeatAndTheFieldNotFromLabels)
{
    Frm_Strivela_Marathon_settime &setTime = openDay();
    showField(hms(9, 35, 7) + 340, 120);
    // Whatever the labels happen to show, the entry is the heat picked and the field on display.
    setTime.Lbl_heatID().setText(QStringLiteral("X9"));
    setTime.Lbl_heatname().setText(QStringLiteral("Other"));
    setTime.Label_starttime().setText(QStringLiteral("08:00:00"));
    setTime.Label_elapsed().setText(QStringLiteral("99:99,99"));
    setTime.Text_kanoe_num().setText(QStringLiteral("12"));
    clickSetTime(setTime);
    // Every value put into the labels above is absent here: heat, name and start come from the
    // heat picked, the time from the field shown.
    EXPECT_EQ(resultEntries(), QStringList{"M1/12|30:07,34|/cap/MARATHONHeat1.kx3|0120"});
    const QByteArray file = readAll(dir.file(QStringLiteral("StrivelaMarathon_Temp.xml")));
    EXPECT_TRUE(file.contains("<heat id=\"M1\" name=\"Class 1\" start_time=\"09:05:00\"")) << file.toStdString();
    // The click also puts the true elapsed time back into the label.
    EXPECT_EQ(setTime.Label_elapsed().text(), QStringLiteral(" 30:07,34"));
}

TEST_F(MarathonDay, HeatWindowStartsWithEmptyHeatIdsAndTheDataFolder)
{
    dialogs.addAnswer(QStringLiteral("OK")); // No Marathon XML file found!
    Form_Strivela_marathon &heats = form<Form_Strivela_marathon>();
    for (int r = 1; r <= Form_Strivela_marathon::kRows; ++r)
        EXPECT_EQ(heats.row(r).heat->text(), QString()) << r;
    const QLabel *folder = heats.findChild<QLabel *>(QStringLiteral("Label_fodf"));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->text(), globals::g_Data_Folder);
    // The window is unloaded inside the test rather than in TearDown, so that the question it asks
    // on the way out is covered by the check that follows.
    dialogs.addAnswer(QStringLiteral("OK")); // No Marathon file! (smf), as it unloads
    WindowRegistry::instance().unloadAll();
    EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty()) << dialogs.unexpectedQuestions().join(QLatin1Char('\n')).toStdString();
}

TEST_F(MarathonDay, BothWindowsStoreTheirPositionsWhenUnloadedOnScreen)
{
    // The second round proves the opposite: windows hidden before the unload store no position.
    for (const bool onScreen : {true, false}) {
        Frm_Strivela_Marathon_settime &setTime = openDay();
        Form_Strivela_marathon &heats = form<Form_Strivela_marathon>();
        setTime.Show(nullptr);
        heats.move(40, 50);
        setTime.move(60, 70);
        if (!onScreen) {
            heats.hide();
            setTime.hide();
        }
        // The stored positions are deleted just before the unload. What is found afterwards was
        // written by the unload itself, and the hidden round cannot pass or fail on values left
        // from the first one.
        for (const char *name : {"Form_Strivela_marathon", "Frm_Strivela_Marathon_settime"})
            Delete_INI_Key(QStringLiteral("windowpos"), QString::fromLatin1(name), globals::g_INI_Path);
        WindowRegistry::instance().unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::pair<const char *, QPoint> expected[] = {{"Form_Strivela_marathon", QPoint(40, 50)},
                                                            {"Frm_Strivela_Marathon_settime", QPoint(60, 70)}};
        for (const auto &[name, at] : expected) {
            const QString stored = Read_INI(QStringLiteral("windowpos"), QString::fromLatin1(name), globals::g_INI_Path);
            // Positions are stored in twips, so the pixel values given to move() are multiplied.
            // The last two numbers are 0 for both windows.
            const QString want = QStringLiteral("%1,%2,0,0").arg(at.x() * twips::PerPixel).arg(at.y() * twips::PerPixel);
            EXPECT_EQ(stored == want, onScreen) << name << " " << stored.toStdString() << (onScreen ? " on screen" : " hidden");
        }
    }
}

TEST_F(MarathonDay, OlderResultWritersAndTheHeatWindowsDebugItems)
{
    Frm_Strivela_Marathon_settime &setTime = openDay();
    Form_Strivela_marathon &heats = form<Form_Strivela_marathon>();
    globals::g_Event_Name = QStringLiteral("LAKE RACE");
    size_t mark = dialogs.questions().size();
    // Two answers for the two refusals that follow: the CSV writer without a competitor number,
    // then the XML writer without an open recording.
    dialogs.addAnswer(QStringLiteral("OK"));
    dialogs.addAnswer(QStringLiteral("OK"));
    setTime.Append_Marathon_CSV_Line();
    setTime.Text_kanoe_num().setText(QStringLiteral("12"));
    recordingOpen = false;
    setTime.Add_Marathon_Result();
    EXPECT_EQ(asked(mark), (QStringList{QStringLiteral("No competitor entered!"), QStringLiteral("No file open!")}));

    recordingOpen = true;
    showField(hms(9, 35, 7) + 340, 120);
    // This time becomes the last column of the CSV line, 09:40:00.
    now = QDateTime(QDate(2026, 6, 7), QTime(9, 40, 0));
    setTime.Append_Marathon_CSV_Line();
    setTime.Add_Marathon_Result();
    setTime.Find_Previous_Entry();
    // Unlike the operator's result file, this line has the frame number without leading zeros, and
    // the elapsed time keeps the space it has in the label.
    EXPECT_EQ(readAll(globals::g_Marathon_Paths.resultsCsv), QByteArray("M1,Class 1,12, 30:07,34,/cap/MARATHONHeat1.kx3,120,09:40:00\r\n"));
    const QByteArray xml = readAll(globals::g_Marathon_Paths.resultsXml);
    EXPECT_TRUE(xml.contains("<Marathon_results Event=\"LAKE RACE\"")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("heat_ID=\"M1\" heat_name=\"Class 1\" participant_nbr=\"12\" elapsed_time=\" 30:07,34\"")) << xml.toStdString();
    EXPECT_EQ(resultEntries(), QStringList()) << "the operator's result file is not touched";

    // The hidden "Rename marathon result file".
    mark = dialogs.questions().size();
    dialogs.addAnswer(QStringLiteral("OK"));
    // The new name takes its date from "now", written as 2026_06_07.
    triggerMenu(heats, QStringLiteral("Form"), QStringLiteral("Rename marathon result file"));
    ASSERT_EQ(asked(mark).size(), 1);
    EXPECT_TRUE(asked(mark)[0].endsWith(dir.file(QStringLiteral("marathon_results2026_06_07.csv")))) << asked(mark)[0].toStdString();

    // Debug "Exit" runs the shutdown routine; "End" unloads the window (its position stored) and ends at once.
    int exits = 0, ends = 0;
    // Both ways out of the program are links, so the test can count the calls and go on running.
    marathon::links().exitProgram = [&] { ++exits; };
    marathon::links().endProgram = [&] { ++ends; };
    triggerMenu(heats, QStringLiteral("Debug"), QStringLiteral("Exit"));
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(ends, 0);
    heats.move(30, 40);
    // Deleted so that the position found below must come from "End", not from an earlier save.
    Delete_INI_Key(QStringLiteral("windowpos"), QStringLiteral("Form_Strivela_marathon"), globals::g_INI_Path);
    // The heat window is gone after this item, so the reference to it must not be used any more.
    triggerMenu(heats, QStringLiteral("Debug"), QStringLiteral("End"));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(WindowRegistry::instance().isLoaded<Form_Strivela_marathon>());
    EXPECT_EQ(Read_INI(QStringLiteral("windowpos"), QStringLiteral("Form_Strivela_marathon"), globals::g_INI_Path),
              QStringLiteral("%1,%2,0,0").arg(30 * twips::PerPixel).arg(40 * twips::PerPixel));
    EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty()) << dialogs.unexpectedQuestions().join(QLatin1Char('\n')).toStdString();
}

TEST_F(MarathonDay, DamagedStartListIsSetAsideAndANewOneStartedAtLoad)
{
    // Cut off in the middle of an element, as a file is when its writing was interrupted; it
    // cannot be parsed.
    const QByteArray damaged = "<?xml version=\"1.0\"?><Strivela_marathon_file><heat id=\"1\"><heat_num>M1";
    {
        // The inner block closes the file, so the bytes are on disk before the window reads them.
        QFile f(globals::g_Marathon_Paths.heatFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    dialogs.addAnswer(QStringLiteral("OK")); // the damaged file
    dialogs.addAnswer(QStringLiteral("OK")); // Created a new Marathon result file
    Form_Strivela_marathon &heats = form<Form_Strivela_marathon>();
    ASSERT_GE(dialogs.questions().size(), 1u);
    EXPECT_TRUE(dialogs.questions()[0].text.startsWith(QStringLiteral("The marathon file ")));
    // The damaged file is kept byte for byte under the new name, so its readable part is not lost.
    EXPECT_EQ(readAll(globals::g_Marathon_Paths.heatFile + QStringLiteral(".bad")), damaged);
    EXPECT_TRUE(heats.heatFile().present());
    // The replacement is parsed from disk again, which shows that a valid start list was written
    // and not just held in memory.
    EXPECT_TRUE(marathon::MarathonHeatFile::isHeatFile([&] {
        platform::xml::Document d;
        d.loadBytes(readAll(globals::g_Marathon_Paths.heatFile));
        return d;
    }()));
    // The new list takes edits at once; no trip to the "Create marathon file" menu item is needed.
    type(heats.row(2).heat, QStringLiteral("B2"));
    EXPECT_EQ(heats.heatFile().value(2, HeatField::Num), QStringLiteral("B2"));
    EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty()) << dialogs.unexpectedQuestions().join(QLatin1Char('\n')).toStdString();
}

// A start list file as another program may have written it: heats 1..count, heat n's Heat ID "M<n>".
QByteArray startListOf(int count)
{
    // Written by hand and not through MarathonHeatFile, so the reader is tested against text its
    // own writer did not produce. The highest number and the start are left as empty elements.
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Strivela_marathon_file><event_name>Lake</event_name>"
                       "<event_date/><event_day/>";
    for (int heat = 1; heat <= count; ++heat)
        bytes += "<heat id=\"" + QByteArray::number(heat) + "\"><heat_num>M" + QByteArray::number(heat)
                 + "</heat_num><heat_name>Class</heat_name><heat_highcompetitor/><heat_start/></heat>";
    return bytes + "</Strivela_marathon_file>";
}

TEST_F(MarathonDay, StartListsOfAnyNumberOfHeatsAreReadWhole)
{
    // One heat fewer and one more than the 60 the window can show.
    for (const int count : {59, 61}) {
        SCOPED_TRACE(count);
        {
            QFile f(globals::g_Marathon_Paths.heatFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(startListOf(count));
        }
        const size_t mark = dialogs.questions().size();
        dialogs.addAnswer(QStringLiteral("OK")); // Created a new Marathon result file
        Form_Strivela_marathon &heats = form<Form_Strivela_marathon>();
        // This question alone: a list of an unusual length is not treated as damaged, and it is
        // not set aside.
        EXPECT_EQ(asked(mark), QStringList{QStringLiteral("Created a new Marathon result file")});
        EXPECT_FALSE(QFileInfo::exists(globals::g_Marathon_Paths.heatFile + QStringLiteral(".bad")));
        EXPECT_EQ(heats.row(1).heat->text(), QStringLiteral("M1"));
        // Four scrolls reach the end of the list, where heat 40 is in row 1, heat 59 in row 20 and
        // heat 60 in row 21.
        for (int i = 0; i < 4; ++i)
            heats.scrollDown();
        EXPECT_EQ(heats.row(20).heat->text(), QStringLiteral("M59"));
        // With 59 heats the file has no heat 60, so its row is disabled as well.
        EXPECT_EQ(heats.row(21).heat->isEnabled(), count >= 60) << "heat 60";
        EXPECT_FALSE(heats.row(22).heat->isEnabled()) << "heat 61 is kept in the file, not shown";
        // An edit to the last heat of the shorter list, so that a save takes place and the whole
        // file is written again.
        type(heats.row(20).name, QStringLiteral("Last class"));
        WindowRegistry::instance().unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QByteArray saved = readAll(globals::g_Marathon_Paths.heatFile);
        EXPECT_TRUE(saved.contains("<heat_name>Last class</heat_name>")) << saved.toStdString();
        EXPECT_EQ(saved.contains("<heat_num>M61</heat_num>"), count == 61);
        // The number of heats is the one that was read: 59 are not filled up to 60 and 61 are not
        // cut down to it.
        EXPECT_EQ(saved.count("<heat id="), count);
        // Without this, the second round would find an open result file and would not report a new
        // one as created.
        QFile::remove(dir.file(QStringLiteral("StrivelaMarathon_Temp.xml")));
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MarathonDay, AStartListSetAsideIsNamedWithWhereItWent)
{
    {
        QFile f(globals::g_Marathon_Paths.heatFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // This file can be parsed, unlike a damaged one, but its root element is not that of a
        // start list. It has to be set aside all the same.
        f.write("<?xml version=\"1.0\"?><other_file/>");
    }
    dialogs.addAnswer(QStringLiteral("OK"));
    dialogs.addAnswer(QStringLiteral("OK"));
    form<Form_Strivela_marathon>();
    ASSERT_GE(dialogs.questions().size(), 1u);
    // The first question has to name both the original path and the path ending in .bad, so the
    // operator can find the file again.
    const QString told = dialogs.questions()[0].text;
    EXPECT_TRUE(told.contains(globals::g_Marathon_Paths.heatFile)) << told.toStdString();
    EXPECT_TRUE(told.contains(globals::g_Marathon_Paths.heatFile + QStringLiteral(".bad"))) << told.toStdString();
    EXPECT_TRUE(QFileInfo::exists(globals::g_Marathon_Paths.heatFile + QStringLiteral(".bad")));
}

TEST_F(MarathonDay, RowsWithoutAHeatAreShownDisabledAndTakeNoClick)
{
    openDay();
    Form_Strivela_marathon &heats = form<Form_Strivela_marathon>();
    QApplication::setActiveWindow(&heats);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&heats));
    // At the end of the list rows 1 to 21 show heats 40 to 60, and rows 22 and up have no heat.
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(heats.findChild<QToolButton *>(QStringLiteral("UpDown1_down")), Qt::LeftButton);
    ASSERT_EQ(heats.row(19).item->text(), QStringLiteral("58"));
    QTest::mouseClick(heats.row(19).heat, Qt::LeftButton);
    ASSERT_EQ(heats.last_Selected_Heat, 58);

    // Shown otherwise than a row of a heat: its background is not the white of an empty box.
    const QImage withHeat = heats.row(21).heat->grab().toImage();
    const QImage without = heats.row(22).heat->grab().toImage();
    const QPoint inside(withHeat.width() / 2, withHeat.height() / 2);
    EXPECT_NE(withHeat.pixelColor(inside), without.pixelColor(inside));
    EXPECT_FALSE(heats.row(22).heat->isEnabled());

    // Typing a name, then a click in a row without a heat and typing on: nothing lands in heat 58.
    QTest::mouseClick(heats.row(19).name, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), heats.row(19).name);
    // A null widget sends the keys to whatever has the focus, as a keyboard does. Naming the box
    // would hide the fault this test looks for, keys landing in a box the operator has left.
    QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("h58"));
    QTest::mouseClick(heats.row(22).name, Qt::LeftButton);
    QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("Z61"));
    QTest::mouseClick(heats.row(23).heat, Qt::LeftButton);
    QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("Z62"));
    EXPECT_EQ(heats.heatFile().value(58, HeatField::Name), QStringLiteral("h58"));
    EXPECT_EQ(heats.last_Selected_Heat, 58) << "the click took nothing: the heat stays selected";
    const QByteArray saved = readAll(globals::g_Marathon_Paths.heatFile);
    EXPECT_TRUE(saved.contains("<heat_name>h58</heat_name>")) << "saved as the box was left";
    // Neither "Z61" nor "Z62" reached the file: after the click on a disabled row, the keys had no
    // box of heat 58 to go to.
    EXPECT_FALSE(saved.contains("Z6"));
}

TEST_F(MarathonDay, AStartTimeThatIsNoTimeIsRefusedAndTheStoredOneKept)
{
    openDay();
    Form_Strivela_marathon &heats = form<Form_Strivela_marathon>();
    // Three kinds of wrong input: numbers out of range, a wrong separator, and no digits.
    for (const char *typed : {"25:61", "9.05", "ab"}) {
        SCOPED_TRACE(typed);
        const size_t mark = dialogs.questions().size();
        dialogs.addAnswer(QStringLiteral("OK"));
        // Leaving the box brings up the message, which repeats what was typed and names the start
        // that is kept.
        type(heats.row(1).start, QString::fromLatin1(typed));
        ASSERT_EQ(asked(mark).size(), 1);
        EXPECT_TRUE(asked(mark)[0].startsWith(QString::fromLatin1(typed) + QStringLiteral(" is not a time of day")));
        EXPECT_TRUE(asked(mark)[0].contains(QStringLiteral("09:05:00")));
        // Box, memory and file must agree on the old start. A box still showing the refused text
        // would store it again when left the next time.
        EXPECT_EQ(heats.row(1).start->text(), QStringLiteral("09:05:00"));
        EXPECT_EQ(heats.heatFile().value(1, HeatField::Start), QStringLiteral("09:05:00"));
    }
    // The rejected texts did not reach the disk either.
    EXPECT_TRUE(readAll(globals::g_Marathon_Paths.heatFile).contains("<heat_start>09:05:00</heat_start>"));
    // An empty box clears the start, a time of day replaces it.
    type(heats.row(2).start, QString());
    EXPECT_EQ(heats.heatFile().value(2, HeatField::Start), QString());
    // Minutes may have one digit: "10:1" is one minute past ten, not ten past.
    type(heats.row(2).start, QStringLiteral("10:1"));
    EXPECT_EQ(heats.heatFile().value(2, HeatField::Start), QStringLiteral("10:01:00"));
    EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty()) << dialogs.unexpectedQuestions().join(QLatin1Char('\n')).toStdString();
}

TEST_F(MarathonDay, AHeatIdIsCheckedAgainstEveryHeatOfTheFile)
{
    openDay();
    Form_Strivela_marathon &heats = form<Form_Strivela_marathon>();
    heats.scrollDown(); // heats 1 and 2 are no longer on display
    // One scroll moves the list by ten, so row 5 now shows heat 15.
    ASSERT_EQ(heats.row(5).item->text(), QStringLiteral("15"));
    const size_t mark = dialogs.questions().size();
    dialogs.addAnswer(QStringLiteral("OK"));
    type(heats.row(5).heat, QStringLiteral("M1"));
    EXPECT_EQ(asked(mark), QStringList{QStringLiteral("Duplicate Heat ID! M1")});
    // After the refusal the box goes back to what heat 15 held before, which is nothing.
    EXPECT_EQ(heats.row(5).heat->text(), QString());
    EXPECT_EQ(heats.heatFile().value(15, HeatField::Num), QString());
    type(heats.row(5).heat, QStringLiteral("M15"));
    EXPECT_EQ(heats.heatFile().value(15, HeatField::Num), QStringLiteral("M15"));
    // The free ID "M15" asked nothing; the one question is still that about "M1".
    EXPECT_EQ(asked(mark).size(), 1);
}

TEST_F(MarathonDay, CreatingAMarathonFileOverAStartListAsksFirst)
{
    openDay();
    Form_Strivela_marathon &heats = form<Form_Strivela_marathon>();
    // The bytes before the question, so that "No" can be shown to leave the file exactly as it
    // was.
    const QByteArray before = readAll(globals::g_Marathon_Paths.heatFile);
    size_t mark = dialogs.questions().size();
    dialogs.addAnswer(QStringLiteral("No"));
    triggerMenu(heats, QStringLiteral("Form"), QStringLiteral("Create marathon file"));
    ASSERT_EQ(asked(mark).size(), 1);
    EXPECT_TRUE(asked(mark)[0].contains(QStringLiteral("Replace it with a new, empty marathon file?")));
    EXPECT_EQ(readAll(globals::g_Marathon_Paths.heatFile), before);
    EXPECT_EQ(heats.row(1).heat->text(), QStringLiteral("M1"));

    mark = dialogs.questions().size();
    // One answer is enough: the set-time window is already loaded, so creating the start list
    // brings no message about a new result file.
    dialogs.addAnswer(QStringLiteral("Yes"));
    triggerMenu(heats, QStringLiteral("Form"), QStringLiteral("Create marathon file"));
    EXPECT_EQ(asked(mark).size(), 1);
    EXPECT_EQ(heats.row(1).heat->text(), QString());
    EXPECT_FALSE(readAll(globals::g_Marathon_Paths.heatFile).contains("M1"));

    // An empty list is replaced without a question.
    mark = dialogs.questions().size();
    triggerMenu(heats, QStringLiteral("Form"), QStringLiteral("Create marathon file"));
    // A file exists at this point too. What counts for the question is whether the list holds
    // anything that would be lost.
    EXPECT_EQ(asked(mark), QStringList());
    EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty()) << dialogs.unexpectedQuestions().join(QLatin1Char('\n')).toStdString();
}

TEST_F(MarathonDay, TheElapsedLabelCountsFromTheSelectedHeatsStart)
{
    Frm_Strivela_Marathon_settime &setTime = openDay();
    Form_Strivela_marathon &heats = form<Form_Strivela_marathon>();
    QTest::mouseClick(heats.row(1).heat, Qt::LeftButton);
    showField(hms(9, 35, 7) + 340, 120);
    EXPECT_EQ(setTime.Label_elapsed().text(), QStringLiteral(" 30:07,34"));
    // The field on display stays the same; picking another heat alone must work the elapsed time
    // out again.
    QTest::mouseClick(heats.row(2).heat, Qt::LeftButton); // M2 starts at 10:00:00
    // The field, 09:35:07.340, lies before M2's start, so the difference is negative, 24:52.660
    // short of it. The expected text comes from the program's own formatter.
    EXPECT_EQ(setTime.Label_elapsed().text(), Display_Mill_Time(hms(9, 35, 7) + 340 - hms(10, 0, 0), false));
    type(heats.row(3).heat, QStringLiteral("M3")); // no start
    QTest::mouseClick(heats.row(3).heat, Qt::LeftButton);
    // A heat without a start blanks the label. The time of the heat picked before must not stay
    // there, as it could be taken for this heat's.
    EXPECT_EQ(setTime.Label_elapsed().text(), QString());
    QTest::mouseClick(heats.row(1).heat, Qt::LeftButton);
    // The blank was not final: the field's time of day is still known and is counted from 09:05:00
    // again.
    EXPECT_EQ(setTime.Label_elapsed().text(), QStringLiteral(" 30:07,34"));
}

TEST_F(MarathonDay, ADataFolderThatCannotBeMadeIsReportedNotCalledCreated)
{
    // A folder under a file cannot be made, whoever runs the program.
    QFile blocker(dir.file(QStringLiteral("a_file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct Case {
        QString folder;
        bool made;
    };
    for (const Case &c : {Case{dir.file(QStringLiteral("a_file/data")), false}, Case{dir.file(QStringLiteral("new/data")), true}}) {
        SCOPED_TRACE(c.folder.toStdString());
        // Changed before the window is created, because the folder is checked while it loads.
        globals::setDataFolder(c.folder);
        // Each round counts its own reports.
        reports.clear();
        const size_t mark = dialogs.questions().size();
        dialogs.addAnswer(QStringLiteral("OK"));
        dialogs.addAnswer(QStringLiteral("OK"));
        form<Form_Strivela_marathon>();
        const QString created = QStringLiteral("Folder ") + c.folder + QStringLiteral(" Not found, folder was created");
        // The message that the folder was created may appear in the round where it really was.
        EXPECT_EQ(asked(mark).contains(created), c.made) << asked(mark).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QFileInfo(c.folder).isDir(), c.made);
        // The failure gives exactly one report, and success gives none.
        EXPECT_EQ(reports.size(), c.made ? 0 : 1) << reports.join(QLatin1Char('\n')).toStdString();
        if (!c.made && !reports.isEmpty())
            EXPECT_TRUE(reports[0].startsWith(QStringLiteral("Check_Marathon_Folder of Form Form_Strivela_marathon: ")));
        dialogs.addAnswer(QStringLiteral("OK")); // No Marathon file! (smf), as it unloads
        WindowRegistry::instance().unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MarathonDay, RowsOutsideTheListAreReportedAndTheHiddenStopSavesAndRefills)
{
    openDay();
    Form_Strivela_marathon &heats = form<Form_Strivela_marathon>();
    // The rows run from 1 to 30, so 31 and 0 are the nearest numbers outside on either side.
    heats.Select_Heat(31, true);
    heats.Text_heat_Click(0);
    // ASSERT, because the next lines index into the list.
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("Select_Heat of Form Form_Strivela_marathon: ")));
    EXPECT_TRUE(reports[1].startsWith(QStringLiteral("Text_heat_Click of Form Form_Strivela_marathon: ")));
    // The refused calls left the selection on heat 1, where loading had put it.
    EXPECT_EQ(heats.last_Selected_Heat, 1);

    // The hidden Stop: the highlighted heats keep their starts; the file is saved and the rows refilled.
    auto *stop = heats.findChild<QPushButton *>(QStringLiteral("Cmd_stop"));
    ASSERT_NE(stop, nullptr);
    // isVisibleTo asks whether the button would show if its window did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(stop->isVisibleTo(&heats));
    EXPECT_FALSE(heats.findChild<QPushButton *>(QStringLiteral("Cmd_start"))->isVisibleTo(&heats));
    // With the signals blocked, the text changes in the box alone and the window is not told. If
    // the rows are filled again from the heat file, "M2" has to come back.
    heats.row(2).heat->blockSignals(true);
    heats.row(2).heat->setText(QStringLiteral("shown only"));
    heats.row(2).heat->blockSignals(false);
    // The file is removed so that finding it after the click proves a save.
    QFile::remove(globals::g_Marathon_Paths.heatFile);
    stop->click();
    EXPECT_EQ(heats.row(2).heat->text(), QStringLiteral("M2"));
    EXPECT_EQ(heats.heatFile().value(1, HeatField::Start), QStringLiteral("09:05:00"));
    EXPECT_TRUE(QFileInfo::exists(globals::g_Marathon_Paths.heatFile));
    EXPECT_EQ(reports.size(), 2);
}

// Restarts the two windows as a new run of the program does.
void restartWindows()
{
    WindowRegistry::instance().unloadAll();
    // The old windows are really destroyed before new ones are made, and with them whatever they
    // still held in memory.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MarathonDay, ADayFromAnEmptyDataFolderKeepsEveryHeatAndPassingOverARestart)
{
    // Makes sure that nothing from outside the test is carried into the day.
    ASSERT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    dialogs.addAnswer(QStringLiteral("OK")); // No Marathon XML file found!
    Form_Strivela_marathon &heats = form<Form_Strivela_marathon>();
    heats.Show();
    heats.Text_racename().setText(QStringLiteral("Lake race"));
    dialogs.addAnswer(QStringLiteral("OK")); // Created a new Marathon result file
    triggerMenu(heats, QStringLiteral("Form"), QStringLiteral("Create marathon file"));
    for (int r = 1; r <= 3; ++r) {
        type(heats.row(r).heat, QStringLiteral("M%1").arg(r));
        type(heats.row(r).name, QStringLiteral("Class %1").arg(r));
        // The limits are 99, 199 and 299, so competitors 12, 150 and 250 belong to heats 1, 2 and
        // 3.
        type(heats.row(r).competitor, QString::number(r * 100 - 1));
    }
    // Heat 1 from the box, heat 2 by Ctrl + click, heat 3 typed.
    QTest::mouseClick(heats.row(1).heat, Qt::LeftButton);
    now = QDateTime(QDate(2026, 6, 7), QTime(10, 0, 0));
    heats.Start_From_box();
    now = QDateTime(QDate(2026, 6, 7), QTime(10, 10, 0));
    QTest::mouseClick(heats.row(2).start, Qt::LeftButton, Qt::ControlModifier);
    focusOut(heats.row(2).start);
    type(heats.row(3).start, QStringLiteral("10:20"));

    // Passings, a duplicate left as it was and one overridden.
    Frm_Strivela_Marathon_settime &setTime = form<Frm_Strivela_Marathon_settime>();
    // One passing as an operator enters it: pick the heat, show the field, type the number, click.
    // The clock is advanced first so that the click does not count as a double click on the one
    // before.
    auto pass = [&](int row, const char *competitor, int32_t timeOfDay, int frame) {
        clock.advance(2000);
        QTest::mouseClick(heats.row(row).heat, Qt::LeftButton);
        showField(timeOfDay, frame);
        setTime.Text_kanoe_num().setText(QString::fromLatin1(competitor));
        clickSetTime(setTime);
    };
    // With starts at 10:00, 10:10 and 10:20 these give 30:00, 35:00 and 40:00.
    pass(1, "12", hms(10, 30, 0), 100);
    pass(2, "150", hms(10, 45, 0), 200);
    pass(3, "250", hms(11, 0, 0), 300);
    // The timer has to be set before the passing is entered, since pass() does not return while
    // the duplicate dialog is open.
    QTimer::singleShot(0, [&] { QTest::mouseClick(&setTime.dualEntry().CancelButton(), Qt::LeftButton); });
    pass(1, "12", hms(10, 31, 0), 110);
    dialogs.addAnswer(QStringLiteral("OK")); // New result saved
    QTimer::singleShot(0, [&] { QTest::mouseClick(&setTime.dualEntry().Override(), Qt::LeftButton); });
    pass(2, "150", hms(10, 46, 0), 210);
    // Heat 1 keeps its first time because the duplicate was cancelled. Heat 2 has the override,
    // 10:46:00 less 10:10:00, with the leading space that an overridden time carries.
    const QStringList day = {"M1/12|30:00,00|/cap/MARATHONHeat1.kx3|0100", "M2/150| 36:00,00|/cap/MARATHONHeat1.kx3|0210",
                             "M3/250|40:00,00|/cap/MARATHONHeat1.kx3|0300"};
    EXPECT_EQ(resultEntries(), day);

    // The program ends and starts again on the same data folder.
    restartWindows();
    // Taken after the restart, so questions from the closing windows are not counted.
    const size_t mark = dialogs.questions().size();
    dialogs.addAnswer(QStringLiteral("OK")); // Loaded existing Marathon results file
    Form_Strivela_marathon &again = form<Form_Strivela_marathon>();
    again.Show();
    Frm_Strivela_Marathon_settime &setTimeAgain = form<Frm_Strivela_Marathon_settime>();
    // The number of entries in the message comes from the file left open by the first run; a new
    // file would have been announced as created.
    EXPECT_EQ(asked(mark), QStringList{QStringLiteral("Loaded existing Marathon results file\r\n3 Competitor entries")});
    EXPECT_EQ(again.Text_racename().text(), QStringLiteral("Lake race"));
    const QStringList starts = {"10:00:00", "10:10:00", "10:20:00"};
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(again.row(r).heat->text(), QStringLiteral("M%1").arg(r));
        EXPECT_EQ(again.row(r).name->text(), QStringLiteral("Class %1").arg(r));
        EXPECT_EQ(again.row(r).competitor->text(), QString::number(r * 100 - 1));
        // The three ways of starting a heat, by the box, by Ctrl + click and by typing, all come
        // back from the file alike.
        EXPECT_EQ(again.row(r).start->text(), starts[r - 1]);
    }
    EXPECT_EQ(setTimeAgain.Label_num_competitors().text(), QStringLiteral("3 entries"));
    // The day goes on in the same result file.
    clock.advance(2000);
    QTest::mouseClick(again.row(3).heat, Qt::LeftButton);
    showField(hms(11, 1, 0), 310);
    setTimeAgain.Text_kanoe_num().setText(QStringLiteral("251"));
    clickSetTime(setTimeAgain);
    // The new entry, 11:01:00 less 10:20:00, is added after the three from before the restart,
    // which are unchanged.
    EXPECT_EQ(resultEntries(), day + QStringList{"M3/251|41:00,00|/cap/MARATHONHeat1.kx3|0310"});
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty()) << dialogs.unexpectedQuestions().join(QLatin1Char('\n')).toStdString();
}

// A wheel turn of one notch towards the operator, over the middle of a widget, as the window
// system delivers it (a widget that takes no wheel passes it on to its parent).
void turnWheelDown(QWidget *over)
{
    // The middle of the widget, needed both in its own coordinates and in those of the screen.
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    // Qt counts 120 units to one notch of a wheel; the minus sign means turned towards the
    // operator.
    QWheelEvent turn(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&turn);
    QApplication::sendEvent(over, &turn);
}

TEST_F(MarathonDay, AnEditGoesToItsOwnHeatHoweverTheRowsMoveRightAfterIt)
{
    // One edit in row 2 and what must come of it. The box is given as a pointer to a member of
    // Row, because each combination makes a new window and the real box does not exist yet.
    struct Edit {
        const char *what;
        QLineEdit *Form_Strivela_marathon::Row::*box;
        QString typed;
        // The messages the edit brings up; empty when the value is accepted.
        QStringList told;
        HeatField field;
        QString heat2; // what heat 2 then holds
    };
    // The two refused IDs leave heat 2 with "M2"; the other three edits are stored, the start time
    // in its full form 10:15:00.
    const std::vector<Edit> edits = {
        {"a Heat ID another heat on display holds", &Form_Strivela_marathon::Row::heat, QStringLiteral("A5"),
         {QStringLiteral("Duplicate Heat ID! A5")}, HeatField::Num, QStringLiteral("M2")},
        {"a Heat ID a heat off screen holds", &Form_Strivela_marathon::Row::heat, QStringLiteral("H45"),
         {QStringLiteral("Duplicate Heat ID! H45")}, HeatField::Num, QStringLiteral("M2")},
        {"a new Heat ID", &Form_Strivela_marathon::Row::heat, QStringLiteral("B2"), {}, HeatField::Num, QStringLiteral("B2")},
        {"a competitor number", &Form_Strivela_marathon::Row::competitor, QStringLiteral("120"), {},
         HeatField::HighCompetitor, QStringLiteral("120")},
        {"a start time", &Form_Strivela_marathon::Row::start, QStringLiteral("10:15"), {}, HeatField::Start,
         QStringLiteral("10:15:00")},
    };
    // A way to scroll straight after typing, with no step in between that would leave the box
    // first.
    struct Move {
        const char *how;
        std::function<void(Form_Strivela_marathon &, QLineEdit *)> move;
    };
    const std::vector<Move> moves = {
        {"a click on the down arrow",
         [](Form_Strivela_marathon &w, QLineEdit *) {
             QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("UpDown1_down")), Qt::LeftButton);
         }},
        {"the wheel over the box", [](Form_Strivela_marathon &, QLineEdit *box) { turnWheelDown(box); }},
        {"the wheel over the arrows",
         [](Form_Strivela_marathon &w, QLineEdit *) { turnWheelDown(w.findChild<QWidget *>(QStringLiteral("UpDown1"))); }},
        {"Page Down in the box", [](Form_Strivela_marathon &, QLineEdit *box) { QTest::keyClick(box, Qt::Key_PageDown); }},
    };
    // Five edits times four moves, each on windows and a start list of its own, so that no
    // combination builds on another.
    for (const Edit &edit : edits) {
        for (const Move &move : moves) {
            SCOPED_TRACE(std::string(edit.what) + ", then " + move.how);
            Form_Strivela_marathon &heats = activeHeatWindow();
            QLineEdit *box = heats.row(2).*edit.box;
            QTest::mouseClick(box, Qt::LeftButton);
            // Without the focus in the box, the case would not be tested: the question is what
            // becomes of an edit in a box that is still being typed in.
            ASSERT_EQ(QApplication::focusWidget(), box);
            const size_t mark = dialogs.questions().size();
            for (int i = 0; i < edit.told.size(); ++i)
                dialogs.addAnswer(QStringLiteral("OK"));
            // Selects the old text so that typing replaces it.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            // The type() helper is not used here because it leaves the box at once. The edit must
            // still be open when the rows move.
            QTest::keyClicks(box, edit.typed);
            // Row 2 changes from heat 2 to heat 12 here. The edit has to be stored for heat 2
            // before that, or it would land in heat 12.
            move.move(heats, box);

            EXPECT_EQ(heats.row(1).item->text(), QStringLiteral("11")) << "the rows moved";
            EXPECT_EQ(asked(mark).join(QLatin1Char('|')).toStdString(), edit.told.join(QLatin1Char('|')).toStdString());
            EXPECT_NE(QApplication::focusWidget(), box) << "no box keeps the focus while it shows another heat";
            EXPECT_EQ(heats.heatFile().value(2, edit.field).toStdString(), edit.heat2.toStdString());
            // Heat 12 was set up with an ID and nothing else, so its other fields must still be
            // empty.
            EXPECT_EQ(heats.heatFile().value(12, edit.field).toStdString(), edit.field == HeatField::Num ? "M12" : "");
            // Left by the operator, the box saves what it shows, for the heat it shows.
            box->clearFocus();
            if (edit.field != HeatField::HighCompetitor) {
                // A second object loads the file from disk, apart from the window's own copy, to
                // show what was really saved.
                marathon::MarathonHeatFile saved(globals::g_Marathon_Paths.heatFile);
                ASSERT_TRUE(saved.Load_Marathon_file().ok);
                EXPECT_EQ(saved.value(2, edit.field).toStdString(), edit.heat2.toStdString());
                EXPECT_EQ(saved.value(12, HeatField::Num).toStdString(), "M12");
            }
            restartWindows();
            // The next combination counts on being told that a new result file was created, which
            // needs the old one out of the way.
            QFile::remove(dir.file(QStringLiteral("StrivelaMarathon_Temp.xml")));
        }
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty()) << dialogs.unexpectedQuestions().join(QLatin1Char('\n')).toStdString();
}

TEST_F(MarathonDay, TheArrowsAndTheirKeysTakeTheFocusAndMoveTheRows)
{
    Form_Strivela_marathon &heats = activeHeatWindow();
    auto *upDown = heats.findChild<QWidget *>(QStringLiteral("UpDown1"));
    QTest::mouseClick(heats.findChild<QToolButton *>(QStringLiteral("UpDown1_down")), Qt::LeftButton);
    // The focus goes to the control that holds both arrows, not to the arrow button clicked, so
    // the keys below are sent to that control.
    EXPECT_EQ(QApplication::focusWidget(), upDown);
    EXPECT_EQ(heats.row(1).item->text(), QStringLiteral("11"));
    // An arrow key and a page key move the rows by the same ten heats: 11, 21, 31.
    QTest::keyClick(upDown, Qt::Key_Down);
    QTest::keyClick(upDown, Qt::Key_PageDown);
    EXPECT_EQ(heats.row(1).item->text(), QStringLiteral("31"));
    QTest::keyClick(upDown, Qt::Key_Up);
    EXPECT_EQ(heats.row(1).item->text(), QStringLiteral("21"));
    // From 21, one step by key and one by the button lead back to heat 1.
    QTest::keyClick(upDown, Qt::Key_PageUp);
    QTest::mouseClick(heats.findChild<QToolButton *>(QStringLiteral("UpDown1_up")), Qt::LeftButton);
    EXPECT_EQ(heats.row(1).item->text(), QStringLiteral("1"));
}

TEST_F(MarathonDay, AFailingSaveIsReportedOnceWhenTabMovesOn)
{
    // The error report window itself, as an operator sees it; each report it shows is logged.
    error_handler::setReportSink({});
    // The fixture's sink is off for this test, so the reports are counted in the log of the
    // dialogs instead.
    const QString log = dir.file(QStringLiteral("dialogs.log"));
    platform::Dialogs::setLogPath(log);
    Form_Strivela_marathon &heats = activeHeatWindow();
    // The heat file now leads into a folder that is gone: every save of it fails.
    const QString heatFile = globals::g_Marathon_Paths.heatFile;
    // Removed first, because a link cannot be made under a name that is taken. The link points
    // into a folder that does not exist, so opening it for writing fails.
    ASSERT_TRUE(QFile::remove(heatFile));
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("gone/marathon.xml")), heatFile));

    // A heat name typed and left with Tab: the start-time box it moves to was not edited.
    QLineEdit *name = heats.row(2).name;
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, QStringLiteral("Class 2b"));
    // Tab leaves the name box, which saves and fails, and gives the focus to the start box. The
    // report window then takes the focus from that box too, and a second save at that point would
    // bring a second report.
    QTest::keyClick(name, Qt::Key_Tab);
    // Lets focus changes and windows still waiting in the queue take place before the log is read.
    QCoreApplication::processEvents();
    const QString logged = QString::fromUtf8(readAll(log));
    EXPECT_EQ(logged.count(QStringLiteral("Save_Marathon_File of Form Form_Strivela_marathon")), 1) << logged.toStdString();
    // The failed save does not undo the edit in memory.
    EXPECT_EQ(heats.heatFile().value(2, HeatField::Name), QStringLiteral("Class 2b")) << "kept for the next save";
    // The log path belongs to the whole program and TearDown does not reset it, so it is cleared
    // here for the tests that follow.
    platform::Dialogs::setLogPath({});
}

TEST_F(MarathonDay, AnEditLeftForAnotherWindowIsStoredAndABoxMerelyEnteredIsNot)
{
    Frm_Strivela_Marathon_settime &setTime = openDay();
    Form_Strivela_marathon &heats = form<Form_Strivela_marathon>();
    // The second window must be on screen, or it could not become the active one.
    setTime.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&setTime));
    // Waits until the window system has really made the switch. The focus leaves the box by itself
    // that way, so focusOut() is not called in this test.
    const auto activate = [](QWidget &window) {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    };
    ASSERT_TRUE(activate(heats));
    // Ctrl + click on heat 2's start, then the set-time window is clicked: the start is stored.
    now = QDateTime(QDate(2026, 6, 7), QTime(10, 2, 0));
    QTest::mouseClick(heats.row(2).start, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_TRUE(activate(setTime));
    // The start is stored although no other box of the heat window was clicked.
    EXPECT_EQ(heats.heatFile().value(2, HeatField::Start).toStdString(), "10:02:00");

    // Heat 1's start box only entered: leaving the window writes nothing.
    ASSERT_TRUE(activate(heats));
    QTest::mouseClick(heats.row(1).start, Qt::LeftButton);
    // With the file removed, any save, even one that writes the same contents, would show as a
    // file that is back.
    ASSERT_TRUE(QFile::remove(globals::g_Marathon_Paths.heatFile));
    ASSERT_TRUE(activate(setTime));
    EXPECT_FALSE(QFileInfo::exists(globals::g_Marathon_Paths.heatFile)) << "saved again";
}

} // namespace
