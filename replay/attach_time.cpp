/*
 * Carries the judge's commands into the open recording and brings the outcome back to the screen.
 * An attach passes a row of refusals, hands the time or code to the results model, and then
 * showResults copies the correction, rows and lane markers out of that model. The time attached is
 * not worked out on the spot: it is the state left by the last Update_Frame_Time, which has to
 * have succeeded for the field shown. The header commands follow one pattern: refuse first, ask
 * the operator if needed, then change the header within Run_Trapped.
 */
#include "replay/attach_time.h"

#include "common/conversions.h"
#include "common/error_trap.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/time_text.h"
#include "header/cls_xml_header.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "lanes/lane_collection.h"
#include "lanes/lane_model.h"
#include "replay/place_helpers.h"
#include "videofile/program_video_file.h"
#include "videofile/cls_videofile_handler.h"

#include <cmath>

namespace judging {

namespace {
// Shown for a field whose elapsed time cannot be known, as the delta shows one below 0.
const QString kNoTime = QStringLiteral("---");

// The window may leave an entry of ops unset, and invoking an empty std::function throws
// std::bad_function_call.
void call(const std::function<void()> &f)
{
    if (f)
        f();
}

int32_t plusTen(int32_t t)
{
    // Tested before the addition, because signed overflow is undefined: 2147483637 still gives
    // 2147483647, while 2147483638 throws.
    if (t > INT32_MAX - 10)
        throw KxvError(kxv_err::Overflow, QStringLiteral("Overflow"));
    return t + 10;
}
} // namespace

ResultsDisplay *Judging::display() const
{
    // Fetched anew for each use, since the results window can come and go between calls; callers
    // must test for nullptr.
    return ops.resultsDisplay ? ops.resultsDisplay() : nullptr;
}

bool Judging::refuseWithoutRecording()
{
    if (m_file.File_open())
        return false;
    platform::dialogs().messageBox(kNoFileOpen, platform::vbOKOnly);
    return true;
}

bool refuseHeaderless(cls_VideoFile_handler &file)
{
    if (file.Has_XML_header())
        return false;
    platform::dialogs().messageBox(kNoHeader, platform::vbOKOnly);
    return true;
}

// The order matters: || stops at the first refusal, so a closed file gives one message and is not
// asked for its header.
bool Judging::refuseWithoutHeader() { return refuseWithoutRecording() || refuseHeaderless(m_file); }

AttachOutcome Judging::Attach_Time(int16_t lane, int32_t code, bool plus)
{
    // Never write a header without an open recording: a closed object would recreate its old file.
    if (refuseWithoutRecording())
        return AttachOutcome::NoRecording;
    // Changed only by a refusal or by the last step of the work, so an error trapped on the way
    // leaves Failed for the caller.
    AttachOutcome outcome = AttachOutcome::Failed;
    Run_Trapped(
        QStringLiteral("Attach_Time of Form frm_kanot_2"),
        [&] {
            if (m_file.Read_only()) {
                platform::dialogs().messageBox(QStringLiteral("File is read-only!"), platform::vbOKOnly);
                outcome = AttachOutcome::ReadOnly;
                return;
            }
            if (refuseHeaderless(m_file)) {
                outcome = AttachOutcome::NoHeader;
                return;
            }
            // A picture that failed to read has no time of its own: its elapsed time would be the last good one's.
            if (code < kDisqualified && videofile::g_Read_Failure) {
                platform::dialogs().messageBox(kUnreadFrame, platform::vbOKOnly);
                outcome = AttachOutcome::UnreadFrame;
                return;
            }
            // A failed calculation leaves the previous field's time behind.
            if (code < kDisqualified && !m_elapsed.valid()) {
                platform::dialogs().messageBox(kNoFieldTime, platform::vbOKOnly);
                outcome = AttachOutcome::NoFieldTime;
                return;
            }
            // Lane 16 of a heat numbered from 1 is stored in lane 0's slot: key 0 must not reach it.
            if (lane == 0 && laneSixteenInSlotZero(m_file)) {
                platform::dialogs().messageBox(kNoLaneZero, platform::vbOKOnly);
                outcome = AttachOutcome::NoSuchLane;
                return;
            }
            const LaneResult &record = m_results.records()(1, slotOfLane(lane));
            // A lane without a result is attached without a question; with one, only Cancel stops
            // the overwrite.
            if (holdsResult(record.time) &&
                platform::dialogs().messageBox(QStringLiteral("Override existing result?"), platform::vbOKCancel) ==
                    platform::vbCancel) {
                outcome = AttachOutcome::Cancelled;
                return;
            }
            Attachment a;
            a.lane = lane;
            // A code belongs to no picture and is stored with field 0, as is a time when the
            // window supplies no displayedField.
            a.field = code < kDisqualified && ops.displayedField ? ops.displayedField() : 0;
            // With plus, 12340 is stored as 12350. For a code the validity test above does not
            // apply, so the time here can stem from an earlier field.
            a.elapsedTime = plus ? plusTen(m_elapsed.elapsedTime()) : m_elapsed.elapsedTime();
            a.code = code;
            a.clickTime = int32_t(platform::timeGetTime());
            // The model takes the value before anything is shown; if this throws, the display
            // keeps its former state.
            m_results.attach(m_file, a);
            showResults();
            call(ops.newGraphics);
            // showResults has just renewed m_realTimesShown from the model's rows, so this tests
            // the state after the attach. At exactly 1 the displayed time becomes the delta
            // reference; at 2 the earlier reference stays.
            if (m_realTimesShown == 1)
                Lbl_delta_time_Click();
            call(ops.showDisplayedField);
            outcome = AttachOutcome::Attached;
        },
        0, QStringLiteral("p_Active_Result = 1Lane = ") + QString::number(lane));
    return outcome;
}

void Judging::Complete_Result_Array()
{
    Run_Trapped(QStringLiteral("laha of Form Frm_kanot_2"), [&] {
        // If loading throws, showResults is skipped and the former results stay on display.
        m_results.load(m_file);
        showResults();
    });
}

void Judging::showResults()
{
    Run_Trapped(QStringLiteral("laha of Form Frm_kanot_2"), [&] {
        // Set outside the window test, so the global is right even while no results window is
        // loaded.
        g_Heat_Correction_Mill = m_results.startCorrection();
        if (ResultsDisplay *shown = display()) {
            shown->Display_Compensate_Mill();
            // Cleared ahead of Fill_Results, which can return without filling in a single row; the
            // old ones would then remain.
            shown->Clear_Results();
        }
        Fill_Results();
        call(ops.newGraphics);
        call(ops.showDisplayedField);
    });
}

void Judging::Fill_Results()
{
    // For a marathon recording the markers, m_lastRows and m_realTimesShown all stay as they were.
    if (ops.marathonRecording && ops.marathonRecording())
        return;
    // Reset before the check for an open file, so that no count from a former heat survives when
    // there is none.
    m_realTimesShown = 0;
    if (!m_file.File_open())
        return;
    Run_Trapped(QStringLiteral("fill_results of Form Frm_kanot_2"), [&] {
        // Every marker goes to 0 first, because the loop below reaches only lanes with a result; a
        // removed result would otherwise stay on its marker.
        for (int k = 1; k <= m_lanes.Count(); ++k)
            m_lanes.Item(k).time(0);
        // Markers follow every record up to the first without result (also beyond row twelve).
        for (int i = 1; i <= kLaneCount; ++i) {
            // Stopping at the first entry without a result relies on places() listing the lanes
            // that have one first, starting at index 1.
            const LaneResult &r = m_results.places()[i];
            if (r.time >= kNoResult)
                break;
            // Matched by lane number, not by position; a result whose lane has no marker is passed
            // over.
            for (int k = 1; k <= m_lanes.Count(); ++k)
                if (m_lanes.Item(k).Lane_number() == r.lane)
                    m_lanes.Item(k).time(r.time);
        }
        // Kept even without a results window, so lastRows() and realTimesShown() do not depend on
        // one being loaded.
        m_lastRows = m_results.rows();
        m_realTimesShown = m_lastRows.realTimesShown;
        if (ResultsDisplay *shown = display())
            shown->showResults(m_lastRows);
    });
}

void Judging::Clear_Results()
{
    // Empties only the rows on show. The model, the markers and the recording keep their results,
    // so the next showResults brings them back.
    Run_Trapped(QStringLiteral("Clear_results of Form frm_kanot_2"), [&] {
        m_lastRows = {};
        if (ResultsDisplay *shown = display())
            shown->clearRowsAndHeatLabel();
    });
}

void Judging::Clear_All_Results()
{
    Run_Trapped(QStringLiteral("Clear_All_Results of Module Module_Strivela"), [&] {
        Clear_Lane_Objects(m_lanes);
        // The model must be emptied before showResults, which rebuilds rows and markers from it.
        m_results.clear(m_file);
        showResults();
    });
}

void Judging::Update_Frame_Time()
{
    m_elapsed.invalidate(); // until this field's calculation succeeds
    if (!m_file.Has_Frame_Times()) {
        // Older recordings have neither frame times nor a heat start: no time to show.
        if (ops.showTimes)
            ops.showTimes(kNoTime, kNoTime);
        // The elapsed state stays invalid here, so Attach_Time refuses a time for such a
        // recording, while a code from kDisqualified up can still be attached.
        return;
    }
    Run_Trapped(QStringLiteral("Update_frame_time of Form frm_kanot_2"), [&] {
        // If this throws, showTimes is not reached: the former captions stay, but the invalidated
        // state keeps their time from being attached.
        const auto captions =
            m_elapsed.Update_Frame_Time(ElapsedTimeState::inputFromRecording(m_file), globals::g_Marathon_Mode);
        if (ops.showTimes)
            ops.showTimes(captions.elapsed, captions.delta);
    });
}

void Judging::Lbl_delta_time_Click()
{
    if (!m_file.File_open())
        return;
    // The time is read before Update_Frame_Time, which invalidates the state and then works out
    // the delta against the new reference.
    m_elapsed.setDeltaReference(m_elapsed.elapsedTime());
    Update_Frame_Time();
}

bool Judging::Set_Top_Delimiter(double overlayY)
{
    if (refuseWithoutHeader())
        return false;
    return Run_Trapped(QStringLiteral("Picture_large_MouseDown of Form frm_kanot_2"), [&] {
        // A whole number reads back under every locale.
        const QString text = QString::number(roundHalfEven(overlayY));
        m_file.setHdr_spare1(text);
        m_file.Write_XML_Header();
        platform::dialogs().messageBox(QStringLiteral("Top delimiter set at Y= ") + text, platform::vbOKOnly);
        call(ops.beep);
        // Done before the redraw, so that the overlay is drawn after the recording has taken up
        // the new row.
        m_file.Read_Top_Delimiter();
        call(ops.newGraphics);
    });
}

void Judging::item_heat_start()
{
    if (refuseWithoutHeader())
        return;
    Run_Trapped(QStringLiteral("item_heat_start_Click of Form Frm_kanot_2"), [&] {
        m_file.setStart_PC_mill(1, 0); // the object's old heat start, which is always 0
        m_file.Write_XML_Header();
    });
}

void Judging::itemLocalheatstart()
{
    if (refuseWithoutHeader())
        return;
    Run_Trapped(QStringLiteral("itemLocalheatstart_Click of Form Frm_kanot_2"), [&] {
        // A fixed value, taken neither from the clock nor from the operator.
        m_file.setStart_local_mill(1, 38793000);
        m_file.Write_XML_Header();
    });
}

void Judging::item_set_heat_id()
{
    if (refuseWithoutHeader())
        return;
    const QString answer = platform::dialogs().inputBox(QStringLiteral("Give Heat ID!"));
    Run_Trapped(QStringLiteral("item_set_heat_id_Click of Form Frm_kanot_2"), [&] {
        m_file.setHeat_ID(1, answer);
        // The model holds an ID of its own; without this line the next result would still show the
        // former one.
        m_results.setHeatId(answer); // shown with the next result
        m_file.Write_XML_Header();
    });
}

// Shared by two menu commands that differ only in their prompt and in the location text given to
// Run_Trapped.
void Judging::setEventAsked(const QString &prompt, const char *location)
{
    if (refuseWithoutHeader())
        return;
    const QString answer = platform::dialogs().inputBox(prompt);
    Run_Trapped(QString::fromLatin1(location), [&] {
        // Into the header only: the object's own setter writes the file at once, and a header
        // that cannot be written would then be reported twice for one command.
        m_file.header().Event_name(answer);
        m_file.Write_XML_Header();
    });
}

void Judging::item_set_event() { setEventAsked(QStringLiteral("Event"), "item_set_event_Click of Form Frm_kanot_2"); }

void Judging::item_set_event_name()
{
    setEventAsked(QStringLiteral("Event name?"), "item_set_event_name_Click of Form Frm_kanot_2");
}

void Judging::item_update_event()
{
    if (refuseWithoutHeader())
        return;
    const QString answer = platform::dialogs().inputBox(QStringLiteral("Give event name"));
    // No Write_XML_Header follows, because this setter writes the file itself, unlike the header
    // call in setEventAsked.
    Run_Trapped(QStringLiteral("item_update_event_Click of Form frm_kanot_2"), [&] { m_file.setEvent_name(answer); });
}

void Judging::item_set_lanenums()
{
    if (refuseWithoutHeader())
        return;
    const QString answer = platform::dialogs().inputBox(QStringLiteral("Lane numbers"));
    bool ok = false;
    // Spaces around the number are accepted, so " 8 " gives 8, while an empty answer, "8.5" or
    // "abc" leaves ok false. The range is checked on the int, before the cast to int16_t, which
    // would turn 65544 into 8.
    const int count = answer.trimmed().toInt(&ok);
    // A count outside 0..16 would make every later open of the recording fail.
    if (!ok || count < 0 || count > kLaneCount) {
        platform::dialogs().messageBox(kLaneCountRange, platform::vbOKOnly);
        return;
    }
    Run_Trapped(QStringLiteral("item_set_lanenums_Click of Form Frm_kanot_2"),
            [&] { m_file.setLane_count(int16_t(count)); });
}

Judging &judge()
{
    // Built on the first call and holding references to the player's file object and the lane
    // markers, so both must outlive it.
    static Judging instance(obj_KX3_Player(), laneModel().lanes);
    return instance;
}

} // namespace judging
