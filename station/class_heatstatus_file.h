#pragma once
// The heat status file "Strivela_Heat_status.xml" in the data folder: one heat's identifier, its
// status and the time it was written, for a reader outside the program. Only the capture
// window's two Debug test commands write it.
#include "platform/xml_dom.h"

#include <QDateTime>
#include <QString>

class Class_Heatstatus_file {
public:
    static inline const QString kFileName = QStringLiteral("Strivela_Heat_status.xml");

    // Class_Initialize: the path in the data folder as it is now.
    Class_Heatstatus_file();

    const QString &path() const { return m_Path; }
    const platform::xml::Document &document() const { return m_Document; }

    // A new document, replacing the one before.
    void Create_Heat_XML(const QString &heatId, const QString &heatStatus);
    // Saves the document over any earlier file; false with the reason when it could not be written.
    bool Write_Heat_status_file(QString *error = nullptr);
    // "H55" "Initialized", written. Throws KxvError when the file cannot be written.
    void Write_Test();
    // "H55" "Started", written. Throws KxvError when the file cannot be written.
    void Write_Test_2();
    // The three texts of the existing document set and the file saved; nothing calls it. False
    // (and nothing written) when no document was built in this object.
    bool Update_Heat_status(const QString &heatId, const QString &heatStatus, QString *error = nullptr);

    // "yy-mm-dd hh:mm:ss"
    static QString createdTimeText(const QDateTime &when);

private:
    void writeOrThrow();

    platform::xml::Document m_Document;
    QString m_Path;
};
