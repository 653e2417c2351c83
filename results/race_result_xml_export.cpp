/*
 * Fills an XML document object with one heat: header fields first, then the heat node, its result
 * node and a competitor node for each row in use. Saving is left to the caller.
 */
#include "results/race_result_xml_export.h"

#include "common/kxv_error.h"
#include "results/export_time_text.h"

QString courseResultComment(const ExporterIdentity &who)
{
    return QStringLiteral("XML file containing Strivela result data for course race. Produced by : ") + who.programId
           + QLatin1Char(' ') + who.version + QStringLiteral(" Compiled at : ") + who.buildStamp;
}

void buildCourseResultDocument(Class_Strivela_result_XML &doc, const HeatExportData &data, const ExporterIdentity &who)
{
    // Parsed before doc is touched, so an unusable time throws while the document is still as the
    // caller passed it.
    const std::optional<int32_t> lastCapture = parseMillisecondText(data.lastCaptureTime);
    if (!lastCapture)
        throw KxvError(kxv_err::TypeMismatch, QStringLiteral("Type mismatch"));

    doc.Initialize_DOM(who.now);
    doc.Set_Comment(courseResultComment(who));
    doc.Backoffice_Host(who.computerName);
    doc.Capture_Host(data.captureComputer);
    doc.EventName(data.eventName);
    doc.RaceType(QStringLiteral("course"));
    doc.Video_Initiated(creationDateWithCentury(data.creationDate));
    doc.Heat_Started(timeOfDayToSecond(data.startLocalMs));
    doc.Last_Capture(timeOfDayToSecond(*lastCapture));
    doc.lastFile(QStringLiteral("True"));
    // Nodes are created from the outside in, and the same heat ID is passed for heat, result and
    // competitors to tie them together.
    doc.Create_Heat_node(data.heatId, data.heatComment, timeOfDayToSecond(data.startLocalMs));
    doc.Create_Result_Node(data.heatId);
    for (const ShownResultRow &row : rowsInUse(data.rows)) {
        // Blanks around the shown texts are removed; the lane is passed on as it is.
        doc.Create_Competitor_Node(data.heatId, row.lane, row.time.trimmed(), row.delta.trimmed(), row.place.trimmed(),
                                   QString(), QString());
    }
}
