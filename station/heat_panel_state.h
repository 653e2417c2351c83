#pragma once
// What one heat panel (A, B or C) of the capture window holds, and the heat state it stands for.
#include <QString>
#include <cstdint>

namespace station {

enum class FileLabelColour { Black, Red, Cyan, Green };

enum class HeatState { Empty, Initiated, Started, Reloaded, Finished };

struct HeatPanel {
    bool fileInitiated = false;
    int32_t m_Start_PC_Mill = 0;    // capture clock at the start; 0 = not started
    int32_t m_Start_Local_Mill = 0; // ms since local midnight at the start
    QString fileLabel;          // the recording's path (" finished" appended at Finish)
    QString heatId;
    FileLabelColour fileLabelColour = FileLabelColour::Black;
    QString heatTimeText;
    QString startTimeText;
    QString fileSizeText = QStringLiteral("0 MB");
    int16_t segments = 0; // segments written into this panel's recording in this run
    bool startItalic = false;
    bool finishGreen = false;

    // The recording's path without " finished".
    QString recordingPath() const;
};

HeatState heatState(const HeatPanel &panel);
QString heatStateName(HeatState state);

// "Heat A", "Heat B", "Heat C".
QString panelCaption(int panel);

// "<segments>/<megabytes>MB", megabytes rounded to one decimal (half to even) in the system's number
// format, without decimals when whole; "0 MB" for a panel without a file name.
QString fileSizeText(const QString &fileLabel, int16_t segments, int64_t fileBytes);

} // namespace station
