#pragma once
// The marathon result file: a race result document of race type "marathon", kept as
// "StrivelaMarathon_Temp.xml" in the data folder while open and saved after every entry, then
// closed under "MarathonResults" + YYMMDDHHMMSS + " .xml".
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "results/class_strivela_result_xml.h"

namespace marathon {

// Milliseconds from the start time of day ("hh:mm:ss") to the frame's time of day; nothing when
// the start text is no time.
std::optional<int32_t> elapsedFromStart(const QString &startText, int32_t frameTimeOfDay);

// One passing time as recorded.
struct MarathonEntry {
    QString heatId;
    QString heatName;
    QString startTime;
    QString competitor;
    QString elapsed;    // the elapsed text
    QString videoFile;  // full path of the recording
    int32_t videoField = 0; // the replay's field on display, written with at least four digits
};

// An earlier entry of the same heat and competitor, or a replay position to return to.
struct EarlierEntry {
    QString videoFile;
    int32_t videoFrame = 0;
};

// The heat picked in the heat window, as its start list holds it.
struct SelectedHeat {
    QString id;
    QString name;
    QString start;
};

class MarathonResultFile {
public:
    // dataFolder holds the temporary and the closed files.
    explicit MarathonResultFile(QString dataFolder = {});

    QString tempPath() const;
    // The closed file's name for the moment `when`.
    QString closedPath(const QDateTime &when) const;

    // Loads the temporary file when it exists, else starts a new one. The message is what the
    // operator is told; a damaged temporary file is set aside and a new one started.
    struct OpenOutcome {
        bool loadedExisting = false;
        QString message;
    };
    OpenOutcome Check_For_Existing_Result_File(const QString &captureHost, const QString &backofficeHost,
                                               const QString &event);
    // Starts a new, empty document and saves it; false (and why, when asked) when the save failed.
    bool Initialize_Result_File(const QString &captureHost, const QString &backofficeHost, const QString &event,
                                const QDateTime &now = QDateTime::currentDateTime(), QString *error = nullptr);

    int entries() const;
    // The entry of this competitor in this heat, when there is one.
    std::optional<EarlierEntry> earlierEntry(const QString &heatId, const QString &competitor) const;
    // Adds heat, result and competitor and saves; false (document kept) when the save failed.
    bool Add_Marathon_XML(const MarathonEntry &entry);
    // Replaces the earlier entry's time, file and frame and saves; false when it could not.
    bool Override_Result(const MarathonEntry &entry);

    // Marks the file as the last, saves it and moves it to its dated name; a name already taken
    // gets "_2", "_3", ... before " .xml". Only after the move is a new file started.
    struct CloseOutcome {
        bool ok = false;
        QString closedPath;
        QString error;
        QString newFileError; // closed, but the new file could not be written: what the operator is told
    };
    CloseOutcome close(const QString &captureHost, const QString &backofficeHost, const QString &event,
                       const QDateTime &now = QDateTime::currentDateTime());

    const Class_Strivela_result_XML &document() const { return m_doc; }

private:
    QString m_folder;
    Class_Strivela_result_XML m_doc;
};

// The comment after the root element of every marathon result file.
QString marathonResultComment();

} // namespace marathon
