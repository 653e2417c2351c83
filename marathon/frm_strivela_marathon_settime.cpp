/*
 * Turns the replay field on display into a competitor's elapsed time in the selected heat and
 * enters it in the result file. setHeat and Set_Heat_Start_Time bring the heat, showFieldTime
 * brings the field's time of day, and a change of either refreshes the elapsed label.
 * Command_XML_Click builds an entry through entryOnDisplay, then adds it or, when that heat and
 * competitor already have one, parks it for the duplicate dialog. formLoad has to open the result
 * file first. A separate group of methods writes older CSV and XML results. Recording and replay
 * are reached through callbacks in marathon::links(), tested before use because they may be unset.
 */
#include "marathon/frm_strivela_marathon_settime.h"

#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/time_text.h"
#include "common/twips.h"
#include "common/window_helpers.h"
#include "common/window_positions.h"
#include "marathon/form_strivela_marathon.h"
#include "marathon/frm_dualentry.h"
#include "marathon/marathon_links.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "replay/elapsed_time.h"

#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Also the key under which the window position is stored, so changing it loses the position saved
// earlier.
const QString kFormName = QStringLiteral("Frm_Strivela_Marathon_settime");
// A fixed tool window: no minimise, maximise or taskbar button.
constexpr Qt::WindowFlags kSetTimeFlags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
// How long after an accepted entry further presses of Set time are ignored.
constexpr int32_t kQuietMs = 2000;
constexpr int kPathFileAccessError = 75;

void message(const QString &text) { platform::dialogs().messageBox(text, platform::vbOKOnly); }

// A link that is not set reads as an empty text, so callers need no test of their own.
QString linkText(const std::function<QString()> &f) { return f ? f() : QString(); }

// Either the program's own mode or the open recording is enough to make the window load.
bool marathonActive()
{
    const auto &l = marathon::links();
    return globals::g_Marathon_Mode || (l.marathonRecording && l.marathonRecording());
}
} // namespace

Frm_Strivela_Marathon_settime::Frm_Strivela_Marathon_settime() : QWidget(nullptr, kSetTimeFlags)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Strivela Marathon Set Time"));
    auto *layout = new QGridLayout(this);
    auto framed = [this, layout](const char *caption, const char *name, int r, int c) {
        auto *frame = new QGroupBox(QString::fromLatin1(caption), this);
        auto *inner = new QVBoxLayout(frame);
        auto *l = new QLabel(frame);
        l->setObjectName(QString::fromLatin1(name));
        // Heat names are free text; without this a name containing markup would be rendered
        // instead of shown as typed.
        l->setTextFormat(Qt::PlainText);
        l->setStyleSheet(QStringLiteral("color: rgb(0,0,255); font-weight: bold;"));
        inner->addWidget(l);
        layout->addWidget(frame, r, c);
        return l;
    };
    m_heatId = framed("Heat ID", "Lbl_heatID", 0, 0);
    m_heatName = framed("Heat name", "Lbl_heatname", 0, 1);
    m_start = framed("Start time", "Label_starttime", 1, 0);
    m_heatTime = framed("Heat time", "Label_heattime", 1, 1);
    m_elapsed = framed("Elapsed time", "Label_elapsed", 2, 0);
    m_entries = framed("Result file entries", "Label_num_competitors", 2, 1);

    auto *competitorFrame = new QGroupBox(QStringLiteral("Competitor"), this);
    auto *inner = new QVBoxLayout(competitorFrame);
    m_competitor = new QLineEdit(competitorFrame);
    m_competitor->setObjectName(QStringLiteral("Text_kanoe_num"));
    m_competitor->setAlignment(Qt::AlignRight);
    m_competitor->setFont(QFont(QStringLiteral("MS Sans Serif"), 18, QFont::Bold));
    inner->addWidget(m_competitor);
    layout->addWidget(competitorFrame, 3, 0, 1, 2);

    auto button = [this, layout](const char *name, const char *text, int r, int c) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        layout->addWidget(b, r, c);
        return b;
    };
    connect(button("Command_XML", "Set time", 4, 0), &QPushButton::clicked, this, [this] { Command_XML_Click(); });
    connect(button("Command_find_heat", "Find Heat", 4, 1), &QPushButton::clicked, this,
            [this] { Command_find_heat_Click(); });
    QPushButton *close = button("Command_close", "Close(rename) temporary result file", 5, 0);
    close->setToolTip(QStringLiteral("Closes the current result file"));
    connect(close, &QPushButton::clicked, this, [this] { Command_close_Click(); });

    // As a child the dialog is deleted with this window, so the callbacks below never outlive the
    // object they capture, and it places itself clear of this window.
    m_dual = new frm_dualentry(this);
    m_dual->setActions({[this] { return Override_Result(); }, [this] { See_Previous(); }, [this] { See_Current(); }});
}

Frm_Strivela_Marathon_settime::~Frm_Strivela_Marathon_settime() = default;

void Frm_Strivela_Marathon_settime::formLoad()
{
    // The operator never closes it: it unloads with the program.
    Remove_Close_Menu(this);
    // Leaving here keeps m_loaded false, which turns showFieldTime and formUnload into no-ops.
    if (globals::g_Exiting || !marathonActive())
        return;
    for (QLabel *l : {m_heatName, m_heatId, m_start, m_heatTime, m_elapsed})
        l->clear();
    m_results = marathon::MarathonResultFile(globals::g_Data_Folder);
    m_olderXml = marathon::OlderMarathonXml(QDir(globals::g_Data_Folder).filePath(QStringLiteral("marathon_results.xml")));
    // Stored positions are in twips, so pixels are multiplied going in and divided coming out.
    // Only the position is applied; the size stays with the layout.
    int32_t left = x() * twips::PerPixel, top = y() * twips::PerPixel, w = 0, h = 0;
    if (Get_Form_Pos(kFormName, left, top, w, h, false))
        window_positions::placeWindow(*this, {twips::toPixels(left), twips::toPixels(top)});

    const auto &l = marathon::links();
    const marathon::MarathonResultFile::OpenOutcome open = m_results.Check_For_Existing_Result_File(
        linkText(l.recordingComputerName), globals::g_Computer_Name, linkText(l.recordingEventName));
    message(open.message);
    // Set last, once the result file has been looked up, because from here on field times are
    // accepted and the position is stored on unload.
    m_loaded = true;
    Update_Num_Entries();
}

// The caption is shown as given while ms feeds the calculation; the caller has to pass two forms
// of the same time.
void Frm_Strivela_Marathon_settime::showFieldTime(const QString &caption, int32_t ms)
{
    if (!m_loaded)
        return;
    m_heatTime->setText(caption);
    Set_Heattime_Local_mill(ms);
    Update_Elapsed_Time();
}

void Frm_Strivela_Marathon_settime::formUnload()
{
    if (!m_loaded)
        return;
    // The registry has hidden it already: what counts is whether it was on screen.
    if (WindowRegistry::instance().shownWhenUnloadBegan(this))
        Store_Form_Pos(kFormName, x() * twips::PerPixel, y() * twips::PerPixel, 0, 0);
}

// Unlike Show, keeps the present owner and does not ask for activation.
void Frm_Strivela_Marathon_settime::Set_Visible(bool visible)
{
    if (visible) {
        show();
        raise();
    } else {
        hide();
    }
}

void Frm_Strivela_Marathon_settime::Show(QWidget *owner)
{
    // Has to come before show(), because a change of owner hides the window.
    setOwner(owner ? owner->window() : nullptr);
    show();
    raise();
    activateWindow();
}

// The filter comes off the old owner before the new one gets it, so one owner at most is watched.
// Null is allowed and leaves the window without an owner.
void Frm_Strivela_Marathon_settime::setOwner(QWidget *owner)
{
    if (owner == this)
        owner = nullptr;
    // Setting the same parent again would hide the window for nothing.
    if (owner == parentWidget())
        return;
    if (QWidget *old = parentWidget())
        old->removeEventFilter(this);
    setParent(owner, windowFlags()); // stays a tool window; hides it until shown again
    if (owner)
        owner->installEventFilter(this);
}

bool Frm_Strivela_Marathon_settime::eventFilter(QObject *watched, QEvent *event)
{
    // An owner that unloads would take this window with it, skipping its unload step: leave it
    // first, hidden.
    if (event->type() == QEvent::DeferredDelete && watched == parentWidget())
        setOwner(nullptr);
    // The event is only observed, not swallowed, so the owner's own deletion goes on.
    return QWidget::eventFilter(watched, event);
}

// ---- times ---------------------------------------------------------------------------------

void Frm_Strivela_Marathon_settime::Set_Heattime_Local_mill(int32_t ms) { m_frameTimeOfDay = ms; }

// Leaves the label as it is when nothing can be counted; clearing it is left to
// showElapsedOfSelectedHeat, which runs when the heat or its start changes. Example: a start at
// ten o'clock and a field at 37230000 ms, which is 10:20:30, are 20 minutes 30 seconds apart.
void Frm_Strivela_Marathon_settime::Update_Elapsed_Time()
{
    // Asks whether a field time has arrived at all; midnight, 0 ms, is a valid one and passes.
    if (m_heat.start.isEmpty() || !m_frameTimeOfDay)
        return;
    if (const auto elapsed = marathon::elapsedFromStart(m_heat.start, *m_frameTimeOfDay))
        m_elapsed->setText(Display_Mill_Time(*elapsed, false));
}

void Frm_Strivela_Marathon_settime::setHeat(const QString &id, const QString &name, const QString &start)
{
    // All three values are replaced together, so an entry cannot pair one heat's ID with another's
    // start. Entries are built from m_heat, not from the labels.
    m_heat = {id, name, start};
    m_heatId->setText(id);
    m_heatName->setText(name);
    m_start->setText(start);
    showElapsedOfSelectedHeat();
}

void Frm_Strivela_Marathon_settime::Set_Heat_Start_Time(const QString &text)
{
    m_heat.start = text;
    m_start->setText(text);
    showElapsedOfSelectedHeat();
}

void Frm_Strivela_Marathon_settime::showElapsedOfSelectedHeat()
{
    // Never a time counted from another heat's start: empty when this heat's cannot be counted.
    std::optional<int32_t> elapsed;
    if (m_frameTimeOfDay)
        elapsed = marathon::elapsedFromStart(m_heat.start, *m_frameTimeOfDay);
    m_elapsed->setText(elapsed ? Display_Mill_Time(*elapsed, false) : QString());
}

// Has to be called after each step that can change the count, as the label does not follow
// m_results by itself.
void Frm_Strivela_Marathon_settime::Update_Num_Entries()
{
    m_entries->setText(QString::number(m_results.entries()) + QStringLiteral(" entries"));
}

// ---- entries -------------------------------------------------------------------------------

std::optional<marathon::MarathonEntry> Frm_Strivela_Marathon_settime::entryOnDisplay()
{
    const auto &l = marathon::links();
    // Without the link the field is 0, which the test below refuses just like a field that is not
    // shown.
    const int32_t field = l.displayedField ? l.displayedField() : 0;
    const bool recordingOpen = l.recordingOpen && l.recordingOpen();
    if (!recordingOpen || field <= 0 || !m_frameTimeOfDay) {
        message(QStringLiteral("No replay field shown!"));
        return std::nullopt;
    }
    // The time is worked out now from the heat and field on display, never taken from an older label.
    const std::optional<int32_t> elapsed = marathon::elapsedFromStart(m_heat.start, *m_frameTimeOfDay);
    // Covers a heat without a start as well as one whose start cannot be counted from; no entry is
    // made without a time.
    if (!elapsed) {
        message(QStringLiteral("No start time for heat ") + m_heat.id + QLatin1Char('!'));
        return std::nullopt;
    }
    // A full copy of the moment: a later change of heat, competitor or field does not alter the
    // entry while the duplicate dialog is open.
    return marathon::MarathonEntry{m_heat.id,
                                   m_heat.name,
                                   m_heat.start,
                                   m_competitor->text(),
                                   Display_Mill_Time(*elapsed, false),
                                   linkText(l.recordingPath),
                                   field};
}

void Frm_Strivela_Marathon_settime::Command_XML_Click()
{
    const uint32_t now = platform::timeGetTime();
    // Example: after an entry accepted at 10000 ms, a press at 11500 is dropped and one at 12000
    // is taken. Only a successful add starts this period, so a refused press can be repeated at
    // once.
    if (m_lastAccepted && platform::elapsedMs(*m_lastAccepted, now) < kQuietMs)
        return; // a double click or key repeat: the boat is in already
    if (m_competitor->text().isEmpty()) {
        message(QStringLiteral("No competitor entered!"));
        return;
    }
    if (m_heat.id.isEmpty()) {
        message(QStringLiteral("No heat selected!"));
        return;
    }
    // entryOnDisplay has already told the operator why there is no entry, so the return below is
    // silent.
    const std::optional<marathon::MarathonEntry> entry = entryOnDisplay();
    if (!entry)
        return;
    const auto &l = marathon::links();
    // Done before the duplicate check and the save, so the focus goes to the replay slider however
    // the entry ends.
    if (l.replayVisible && l.replayVisible() && l.sliderFocus)
        l.sliderFocus();
    // Shows the very text being entered, even if the label still held an older time.
    m_elapsed->setText(entry->elapsed);
    // Heat ID and competitor together decide what a duplicate is; the same competitor in another
    // heat is a new entry.
    if (const auto earlier = m_results.earlierEntry(entry->heatId, entry->competitor)) {
        // Both copies must be in place before the dialog opens, because its callbacks read them:
        // m_pending to override, m_earlier to show the old picture.
        m_earlier = *earlier;
        m_pending = *entry;
        Handle_Duplicate_Entry();
        return;
    }
    try {
        m_results.Add_Marathon_XML(*entry);
    } catch (const KxvError &e) {
        // After a failed add, the count and the quiet period stay untouched and the operator can
        // press again straight away.
        KXV_Error_Handler(e, 6, QStringLiteral("Command_XML_Click of Form ") + kFormName);
        return;
    }
    Update_Num_Entries();
    // The time of the press, not of the finished save, so a slow save uses up part of the quiet
    // period.
    m_lastAccepted = now;
}

// exec() blocks until the dialog is hidden; Override_Result, See_Previous and See_Current run
// inside this call.
void Frm_Strivela_Marathon_settime::Handle_Duplicate_Entry() { m_dual->exec(); }

bool Frm_Strivela_Marathon_settime::Override_Result()
{
    // The passing entered, whatever field the dialog's show buttons have put on display since.
    const bool ok = m_results.Override_Result(m_pending);
    if (ok)
        Write_Event_Log(QStringLiteral("Marathon entry overridden: heat ") + m_pending.heatId
                        + QStringLiteral(" competitor ") + m_pending.competitor + QStringLiteral(" ") + m_pending.elapsed);
    // The dialog announces a saved result only when this is true.
    return ok;
}

void Frm_Strivela_Marathon_settime::See_Previous()
{
    const auto &l = marathon::links();
    // Remembers where the new entry was taken, so that See_Current can bring the operator back
    // after looking at the earlier picture.
    m_saved.videoFile = m_pending.videoFile;
    m_saved.videoFrame = m_pending.videoField;
    // The recording has to be open before its frame is asked for. An earlier entry without a file
    // name is looked up in the recording already open.
    if (l.openRecording && !m_earlier.videoFile.isEmpty())
        l.openRecording(m_earlier.videoFile);
    if (l.showFrame)
        l.showFrame(m_earlier.videoFrame);
}

// Relies on See_Previous having filled m_saved; the dialog's button for this starts disabled and
// is enabled by a click on the other one.
void Frm_Strivela_Marathon_settime::See_Current()
{
    if (globals::g_Exiting)
        return;
    const auto &l = marathon::links();
    if (l.openRecording && !m_saved.videoFile.isEmpty())
        l.openRecording(m_saved.videoFile);
    if (l.showFrame)
        l.showFrame(m_saved.videoFrame);
}

// ---- older result files --------------------------------------------------------------------

std::optional<marathon::OlderResultLine> Frm_Strivela_Marathon_settime::olderLineOnDisplay()
{
    const auto &l = marathon::links();
    // Asks for less than entryOnDisplay: a competitor and an open recording are enough, and
    // neither a heat nor a shown field is required.
    if (m_competitor->text().isEmpty()) {
        message(QStringLiteral("No competitor entered!"));
        return std::nullopt;
    }
    if (!(l.recordingOpen && l.recordingOpen())) {
        message(QStringLiteral("No file open!"));
        return std::nullopt;
    }
    // A time that cannot be counted becomes an empty text in the line instead of a refusal.
    const std::optional<int32_t> elapsed =
        m_frameTimeOfDay ? marathon::elapsedFromStart(m_heat.start, *m_frameTimeOfDay) : std::nullopt;
    return marathon::OlderResultLine{m_heat.id,
                                     m_heat.name,
                                     m_competitor->text(),
                                     elapsed ? Display_Mill_Time(*elapsed, false) : QString(),
                                     linkText(l.recordingPath),
                                     l.displayedField ? l.displayedField() : 0,
                                     Time_Text()};
}

void Frm_Strivela_Marathon_settime::Append_Marathon_CSV_Line()
{
    const std::optional<marathon::OlderResultLine> line = olderLineOnDisplay();
    if (!line)
        return;
    QString why;
    const QString path = QDir(globals::g_Data_Folder).filePath(QStringLiteral("marathon_results.csv"));
    // The reason for a failed write comes back in why and is reported here; the focus still moves
    // to the slider afterwards.
    if (!marathon::append_Marathon_result(path, marathon::csvLine(*line), &why))
        KXV_Error_Handler(why, kPathFileAccessError, 0, QStringLiteral("append_Marathon_result of Module Module_Strivela"));
    const auto &l = marathon::links();
    if (l.replayVisible && l.replayVisible() && l.sliderFocus)
        l.sliderFocus();
}

void Frm_Strivela_Marathon_settime::Initiate_Marathon_DOM()
{
    // Event and computer name are read at the moment of the call, as they are again in
    // Add_Marathon_Result.
    m_olderXml.Initiate_Marathon_DOM(globals::g_Event_Name, globals::g_Computer_Name, time_text::now());
}

void Frm_Strivela_Marathon_settime::Add_Marathon_Result()
{
    const std::optional<marathon::OlderResultLine> line = olderLineOnDisplay();
    if (!line)
        return;
    QString why;
    // The message names the full path, so the operator can see which file could not be written.
    if (!m_olderXml.Add_Marathon_Result(*line, globals::g_Event_Name, globals::g_Computer_Name, time_text::now(), &why))
        message(QStringLiteral("Saving ") + m_olderXml.path() + QStringLiteral(" failed: ") + why);
}

// Reports a failure itself, so a caller needs the result only to decide whether to go on.
bool Frm_Strivela_Marathon_settime::Serialize_Marathon_DOM()
{
    QString why;
    if (m_olderXml.Serialize_Marathon_DOM(&why))
        return true;
    message(QStringLiteral("Saving ") + m_olderXml.path() + QStringLiteral(" failed: ") + why);
    return false;
}

void Frm_Strivela_Marathon_settime::Command_find_heat_Click()
{
    const int16_t heat = form<Form_Strivela_marathon>().Find_Heat_from_Competitor(m_competitor->text());
    // A number of 0 or less stands for no heat and ends the search without a message from here;
    // the one below is for a number that selectHeat refuses.
    if (heat <= 0)
        return;
    if (!form<Form_Strivela_marathon>().selectHeat(heat))
        message(QStringLiteral("No heat found for competitor ") + m_competitor->text());
}

void Frm_Strivela_Marathon_settime::Command_close_Click()
{
    const auto &l = marathon::links();
    // The time of closing is passed in together with the names of the recording's computer, this
    // computer and the event.
    const marathon::MarathonResultFile::CloseOutcome closed =
        m_results.close(linkText(l.recordingComputerName), globals::g_Computer_Name, linkText(l.recordingEventName),
                        time_text::now());
    // Refreshed before the outcome is examined, so the count matches m_results after a failure as
    // well.
    Update_Num_Entries();
    if (!closed.ok) {
        message(QStringLiteral("The result file could not be closed: ") + closed.error
                + QStringLiteral("\r\nIt stays open as ") + m_results.tempPath());
        // Nothing is logged as closed on this path; the temporary file stays in use under the path
        // just shown.
        return;
    }
    Write_Event_Log(QStringLiteral("Marathon result file closed as ") + closed.closedPath);
    // Closing can succeed while the file that follows it fails. That still counts as closed and is
    // logged above, with the new file's error added as a second line.
    message(closed.newFileError.isEmpty() ? QStringLiteral("The result file is now closed")
                                          : QStringLiteral("The result file is now closed\r\n") + closed.newFileError);
}
