#pragma once
// The result files of the older marathon program, kept for readers that still want them: one
// comma-separated line per passing in "marathon_results.csv" and one element per passing in
// "marathon_results.xml". No command writes them; the operator's result file is the race result
// document (MarathonResultFile).
#include <QDateTime>
#include <QString>

#include "platform/xml_dom.h"

namespace marathon {

// One passing as the older files hold it.
struct OlderResultLine {
    QString heatId;
    QString heatName;
    QString competitor;
    QString elapsed;
    QString videoFile;
    int32_t sliderPosition = 0;
    QString setTime; // "hh:mm:ss"
};

// "heat ID,heat name,competitor,elapsed,file,position,hh:mm:ss".
QString csvLine(const OlderResultLine &line);

// Appends text and a line break to the file, creating it when missing; false with why when not.
bool append_Marathon_result(const QString &csvPath, const QString &text, QString *why = nullptr);

// "marathon_results.xml" in the data folder (iso-8859-1), one document kept in memory.
class OlderMarathonXml {
public:
    explicit OlderMarathonXml(QString path = {}) : m_path(std::move(path)) {}
    const QString &path() const { return m_path; }

    // Starts the document: declaration, root Marathon_results (Event, File_initiated_at, Computer)
    // and a comment.
    void Initiate_Marathon_DOM(const QString &event, const QString &computer, const QDateTime &now);
    // Adds a line break, a tab and one Marathon_result element, then saves. A file left from an
    // earlier run is read first so that its entries stay; one that cannot be read is set aside.
    bool Add_Marathon_Result(const OlderResultLine &line, const QString &event, const QString &computer,
                             const QDateTime &now, QString *why = nullptr);
    bool Serialize_Marathon_DOM(QString *why = nullptr) const;

    int entries() const;

private:
    QString m_path;
    platform::xml::Document m_doc;
};

// The hidden "Rename marathon result file": gives "marathon_results.csv" in the folder a name
// with the date; the message is what the operator is told.
struct RenameOutcome {
    bool renamed = false;
    QString newPath;
    QString message;
};
RenameOutcome renameCsvResultFile(const QString &dataFolder, const QDate &today);

} // namespace marathon
