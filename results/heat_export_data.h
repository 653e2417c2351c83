#pragma once
// What an export takes from the results window and the open recording.
// The results window fills it from its rows (the texts it shows, heat start
// correction already applied) and from the recording, then calls an export.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

// One result row as shown: place "1".."12", lane number, time text (plain time
// text with its leading blank, or "DSQ"/"DNS"/"DNF"), difference text ("+0,81",
// empty for a result code). A row with an empty place ends the results.
struct ShownResultRow {
    QString place;
    QString lane;
    QString time;
    QString delta;
};

struct HeatExportData {
    QString eventName;        // recording's event name
    QString heatId;           // Heat ID label text (heat 1's Heat ID)
    QString heatComment;      // heat 1's comment (XML heat name)
    QString recordingPath;    // full path of the open recording
    QString creationDate;     // header creation date "yy-mm-dd hh:mm:ss"
    int32_t startLocalMs = 0; // recorded start of heat 1, ms since local midnight (not corrected)
    QString lastCaptureTime;  // header last capture time: digits, ms since local midnight
    QString captureComputer;  // computer that captured the recording
    std::vector<ShownResultRow> rows; // the result rows from the first on
};

// Who exports, and when (filled from the program-wide values by the window).
struct ExporterIdentity {
    QString computerName;  // this computer
    QString programId;     // "Strivela_HDMI, Full v."
    QString version;       // "6.1.33"
    QString buildStamp;    // "yyyy-mm-dd hh:nn"
    QDateTime now = QDateTime::currentDateTime();
};

// Rows in use: from the first row up to the first one with an empty place.
std::vector<ShownResultRow> rowsInUse(const std::vector<ShownResultRow> &rows);
