/*
 * Builds a small XML document for one heat in memory and saves it to a fixed path.
 * Create_Heat_XML() starts a new document each time, while Update_Heat_status() rewrites the texts
 * of the one already built, so it needs an earlier create on the same object. Saving goes through
 * Write_Heat_status_file(), which the test methods call by way of writeOrThrow() to turn a false
 * result into an exception.
 */
#include "station/class_heatstatus_file.h"

#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/time_text.h"

#include <QDir>

namespace {
const QString kLineBreak = QStringLiteral("\r\n");
constexpr int kFileWriteError = 75; // path/file access error
} // namespace

// Worked out once; a data folder changed afterwards does not move the file.
Class_Heatstatus_file::Class_Heatstatus_file() : m_Path(QDir(globals::g_Data_Folder).filePath(kFileName)) {}

QString Class_Heatstatus_file::createdTimeText(const QDateTime &when)
{
    // In Qt formats MM is the month and mm the minute, and HH without an AM/PM mark runs to 23.
    return when.toString(QStringLiteral("yy-MM-dd HH:mm:ss"));
}

void Class_Heatstatus_file::Create_Heat_XML(const QString &heatId, const QString &heatStatus)
{
    using platform::xml::xmlSafeText;
    platform::xml::Document &d = m_Document;
    d = platform::xml::Document();
    d.appendChild(d.createProcessingInstruction(QStringLiteral("xml"),
                                                QStringLiteral("version=\"1.0\" encoding=\"iso-8859-1\"")));
    platform::xml::Node root = d.createElement(QStringLiteral("Strivela_Heat_info"));
    d.appendChild(d.createComment(QStringLiteral("XML file containing Strivela heat info")));
    // The line break text nodes carry no data; they put each element on a line of its own in the
    // file.
    root.appendChild(d.createTextNode(kLineBreak));
    platform::xml::Node created = d.createElement(QStringLiteral("created_time"));
    created.setText(createdTimeText(time_text::now()));
    root.appendChild(created);
    root.appendChild(d.createTextNode(kLineBreak));
    platform::xml::Node heatData = d.createElement(QStringLiteral("heat_data"));
    root.appendChild(heatData);
    heatData.appendChild(d.createTextNode(kLineBreak));
    platform::xml::Node id = d.createElement(QStringLiteral("heat_id"));
    id.setText(xmlSafeText(heatId));
    heatData.appendChild(id);
    heatData.appendChild(d.createTextNode(kLineBreak));
    platform::xml::Node status = d.createElement(QStringLiteral("heat_status"));
    status.setText(xmlSafeText(heatStatus));
    heatData.appendChild(status);
    heatData.appendChild(d.createTextNode(kLineBreak));
    root.appendChild(heatData); // already the last child: stays in place
    root.appendChild(d.createTextNode(kLineBreak));
    // Attached last, which puts the root after the declaration and the comment.
    d.appendChild(root);
}

bool Class_Heatstatus_file::Write_Heat_status_file(QString *error)
{
    return m_Document.save(m_Path, error);
}

void Class_Heatstatus_file::writeOrThrow()
{
    QString why;
    if (!Write_Heat_status_file(&why))
        throw KxvError(kFileWriteError, QStringLiteral("Heat status file ") + m_Path + QStringLiteral(" not written: ") + why);
}

void Class_Heatstatus_file::Write_Test()
{
    Create_Heat_XML(QStringLiteral("H55"), QStringLiteral("Initialized"));
    writeOrThrow();
}

void Class_Heatstatus_file::Write_Test_2()
{
    Create_Heat_XML(QStringLiteral("H55"), QStringLiteral("Started"));
    writeOrThrow();
}

bool Class_Heatstatus_file::Update_Heat_status(const QString &heatId, const QString &heatStatus, QString *error)
{
    platform::xml::Node id = m_Document.selectSingleNode(QStringLiteral("//heat_id"));
    platform::xml::Node status = m_Document.selectSingleNode(QStringLiteral("//heat_status"));
    platform::xml::Node created = m_Document.selectSingleNode(QStringLiteral("//created_time"));
    // All three are checked before the first text is set, so a missing one leaves the document
    // untouched.
    if (id.isNull() || status.isNull() || created.isNull()) {
        if (error)
            *error = QStringLiteral("no heat status document built");
        return false;
    }
    id.setText(platform::xml::xmlSafeText(heatId));
    status.setText(platform::xml::xmlSafeText(heatStatus));
    created.setText(createdTimeText(time_text::now()));
    // When the save fails, the document in memory already holds the new texts and time.
    return Write_Heat_status_file(error);
}
