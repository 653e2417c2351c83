#pragma once
// The marathon heat file "marathon.xml": the event name and 60 heats, each with the operator's
// Heat ID, a heat name, the highest competitor number and the start time of day. One document in
// memory, read and written value by value.
#include <QDateTime>
#include <QString>
#include <cstdint>

#include "platform/xml_dom.h"

namespace marathon {

constexpr int kHeatCount = 60;

enum class HeatField { Num, Name, HighCompetitor, Start };

// A typed start time as stored: "hh:mm:ss" (24-hour), or "" for a text that is no time of day.
QString Normalise_Start_Time(const QString &typed);
// True when the text reads as a time of day (the start-time box shows it blue, else red).
bool isStartTimeText(const QString &text);

// How a load went. A file that does not parse is moved aside (keptAs), never emptied in place.
struct HeatFileLoad {
    bool ok = false;
    QString error;
    QString keptAs;
};

// How a copy from the front office went; message is what the operator is told.
struct HeatFileCopy {
    bool ok = false;
    QString message;
};

class MarathonHeatFile {
public:
    explicit MarathonHeatFile(QString path = {}) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    // The file-present flag: every write needs it.
    bool present() const { return m_present; }
    void setPresent(bool present) { m_present = present; }

    // Empties the document and builds the new file's layout: declaration, root, comment, event
    // name, date, day and 60 empty heats, with the line breaks between them.
    void Create_Strivela_Marathon_File(const QDateTime &now = QDateTime::currentDateTime());

    // Replaces the document with the file. A damaged file is renamed aside and the document left empty.
    HeatFileLoad Load_Marathon_file();

    enum class SaveOutcome { Saved, NoFile, EmptyDocument, Failed };
    // Writes the document whole (atomically). No file present: NoFile; an empty document
    // never replaces the file on disk.
    SaveOutcome Save_Marathon_File(QString *error = nullptr) const;

    // A heat's value; throws KxvError 91 when the document has no such heat (heat outside 1..60,
    // empty or foreign document).
    QString value(int heat, HeatField field) const;
    void setValue(int heat, HeatField field, const QString &text);
    // True when the document holds heat number heat (a file may hold fewer than 60).
    bool hasHeat(int heat) const;
    // True when any heat of the document holds a Heat ID, name, highest competitor or start.
    bool holdsHeats() const;
    // The number of another heat of the document (not heat) whose Heat ID is id: 0 for none,
    // -1 for a heat whose number is no number.
    int heatWithId(const QString &id, int heat) const;
    QString eventName() const; // throws KxvError 91 without an event_name element
    void setEventName(const QString &text);

    // The heat a competitor number belongs to: the first heat whose highest competitor number is
    // not below it (compared as numbers when both are whole numbers, else as texts, where the
    // highest must sort above it). 0 when a heat with no highest number comes first or the document
    // holds no heats; 61 when no heat matched.
    int16_t Find_Heat_from_Competitor(const QString &competitor) const;

    // Replaces the file by the front office's copy at sourcePath, after checking that it is a heat
    // file; the local file is kept beside it as ".bak" first.
    HeatFileCopy Copy_XML_file(const QString &sourcePath);

    // The document as it would be saved (tests, fuzzing).
    QByteArray bytes() const { return m_doc.toBytes(); }

    // True when the document is a heat file: root Strivela_marathon_file with its event_name and
    // numbered heats of four values each, whatever their number.
    static bool isHeatFile(const platform::xml::Document &doc);

private:
    platform::xml::Node node(int heat, HeatField field) const;

    QString m_path;
    bool m_present = false;
    platform::xml::Document m_doc;
};

} // namespace marathon
