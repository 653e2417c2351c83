#pragma once
// The race result document: one race result XML document in memory, built from
// a fixed skeleton, with heats, results and competitors added to it, saved to
// a file. Used by the course-race export and by the marathon result file.
#include <QDateTime>
#include <QString>
#include <cstdint>

#include "platform/xml_dom.h"

// How a load of an existing file went. A file that does not parse is moved
// aside (keptAs) so a new document never overwrites it.
struct ResultXmlLoad {
    bool ok = false;
    QString error;  // parser's reason, with line and column
    QString keptAs; // where a damaged file now lies; empty when not moved
};

class Class_Strivela_result_XML {
public:
    // Discards the document and builds the skeleton; initiated_at and the other
    // times hold `now` until set. The save path is kept.
    void Initialize_DOM(const QDateTime &now = QDateTime::currentDateTime());

    // Replaces the document with the file's content. A damaged file is renamed
    // aside, reported to the operator, and the document left empty.
    ResultXmlLoad Load_Existing_XML(const QString &path);

    void XML_Filename(const QString &path) { m_savePath = path; }
    const QString &saveFilePath() const { return m_savePath; }

    // Saves the whole document (atomically). A failure is reported to the
    // operator and returned: false means the file was not written.
    bool Serialize(QString *error = nullptr);

    // Setters of the first element of their name; they throw KxvError 91 when
    // the document has no such element.
    void Capture_Host(const QString &text);
    void Video_Initiated(const QString &text);
    void Heat_Started(const QString &text);
    void Last_Capture(const QString &text);
    void Backoffice_Host(const QString &text);
    void RaceType(const QString &text);
    void lastFile(const QString &text);
    void EventName(const QString &text);

    void Create_Heat_node(const QString &id, const QString &name, const QString &startTime);
    void Create_Result_Node(const QString &id);
    void Create_Competitor_Node(const QString &heatId, const QString &nbr, const QString &elapsedTime,
                                const QString &deltaTime, const QString &place, const QString &videoFile,
                                const QString &videoFrame);
    int16_t Count_Competitor_Nodes() const;

    // Video reference of the first competitor `nbr` in result `heatId`; "" and 0
    // when there is none. Throws KxvError when a child is missing or the frame
    // is not a 32-bit number.
    void Read_Competitor_node(const QString &heatId, const QString &nbr, QString &videoFile, int32_t &videoFrame) const;

    // Replaces elapsed time, video file and video frame of that competitor (all
    // three or none), then saves. On any failure shows "Override failed!" and
    // returns false.
    bool Override_Competitor_Node(const QString &heatId, const QString &nbr, const QString &elapsedTime,
                                  const QString &deltaTime, const QString &place, const QString &videoFile,
                                  const QString &videoFrame);

    void Set_Comment(const QString &text);

    // The document as saved (tests, and the callers' logs).
    QByteArray bytes() const { return m_doc.toBytes(); }
    const platform::xml::Document &document() const { return m_doc; }

private:
    platform::xml::Node firstElement(const QString &name) const;
    platform::xml::Node requireElement(const QString &name) const;
    platform::xml::Node findById(const QString &elementName, const QString &id) const;
    platform::xml::Node findCompetitor(const QString &heatId, const QString &nbr) const;
    void setFirstElementText(const QString &name, const QString &text);
    platform::xml::Node lineBreak();

    platform::xml::Document m_doc;
    QString m_savePath;
};
