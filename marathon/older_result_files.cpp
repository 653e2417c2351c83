/*
 * Writes marathon passings in two older formats: lines appended to a CSV file, and an XML document
 * that stays in memory and is saved whole after each added element. Add_Marathon_Result prepares
 * the document itself on first use, from the file at m_path or through Initiate_Marathon_DOM, so
 * it needs no earlier call. The CSV functions share no state with the XML class.
 */
#include "marathon/older_result_files.h"
#include "marathon/aside_name.h"

#include "common/file_name_helpers.h"
#include "common/time_text.h"
#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace marathon {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kRoot = QStringLiteral("Marathon_results");
} // namespace

// The line comes without a line break, because append_Marathon_result adds one to whatever it
// writes.
QString csvLine(const OlderResultLine &l)
{
    return QStringList{l.heatId,    l.heatName, l.competitor, l.elapsed,
                       l.videoFile, QString::number(l.sliderPosition), l.setTime}
        .join(QLatin1Char(','));
}

bool append_Marathon_result(const QString &csvPath, const QString &text, QString *why)
{
    QFile file(csvPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (why)
            *why = file.errorString();
        return false;
    }
    const QByteArray bytes = (text + kCrLf).toUtf8();
    // The flush brings a write error to light here, while it can still be returned; without it,
    // bytes left in the buffer could fail unnoticed when the file closes.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}

void OlderMarathonXml::Initiate_Marathon_DOM(const QString &event, const QString &computer, const QDateTime &now)
{
    // Clearing drops every entry held in memory. The file itself stays as it is until the next
    // Serialize_Marathon_DOM.
    m_doc.clear();
    m_doc.appendChild(m_doc.createProcessingInstruction(QStringLiteral("xml"),
                                                        QStringLiteral("version=\"1.0\" encoding=\"iso-8859-1\"")));
    platform::xml::Node root = m_doc.createElement(kRoot);
    root.setAttribute(QStringLiteral("Event"), platform::xml::xmlSafeText(event));
    root.setAttribute(QStringLiteral("File_initiated_at"), General_Date_Time(now));
    root.setAttribute(QStringLiteral("Computer"), platform::xml::xmlSafeText(computer));
    root.appendChild(m_doc.createComment(QStringLiteral("XML file containing Strivela marathon results")));
    m_doc.appendChild(root);
}

// The event, computer and now arguments matter only when a new document is started; a document
// already in memory or read from the file keeps its own root attributes.
bool OlderMarathonXml::Add_Marathon_Result(const OlderResultLine &line, const QString &event, const QString &computer,
                                           const QDateTime &now, QString *why)
{
    // Once a root element exists the file is not read again, so each later save writes what memory
    // holds.
    if (m_doc.documentElement().isNull()) {
        // A file left from an earlier run keeps its entries; one that is no such file is kept aside.
        const bool kept = QFileInfo::exists(m_path) && m_doc.loadFile(m_path)
                          && m_doc.documentElement().name() == kRoot;
        // The old file has to be moved before the save at the end, which writes to the same path.
        // If loading brought in a document with another root, Initiate_Marathon_DOM clears it from
        // m_doc.
        if (!kept) {
            if (QFileInfo::exists(m_path))
                QFile::rename(m_path, asideName(m_path));
            Initiate_Marathon_DOM(event, computer, now);
        }
    }
    platform::xml::Node root = m_doc.documentElement();
    root.appendChild(m_doc.createTextNode(kCrLf + QLatin1Char('\t')));
    platform::xml::Node entry = m_doc.createElement(QStringLiteral("Marathon_result"));
    const std::pair<const char *, QString> attributes[] = {
        {"heat_ID", line.heatId},
        {"heat_name", line.heatName},
        {"participant_nbr", line.competitor},
        {"elapsed_time", line.elapsed},
        {"video_file", line.videoFile},
        {"video_frame", QString::number(line.sliderPosition)},
        {"set_time", line.setTime},
    };
    for (const auto &[name, value] : attributes)
        entry.setAttribute(QString::fromLatin1(name), platform::xml::xmlSafeText(value));
    root.appendChild(entry);
    // After a failed save the entry is still in the document, so the next save writes it too;
    // adding it again would store it twice.
    return Serialize_Marathon_DOM(why);
}

bool OlderMarathonXml::Serialize_Marathon_DOM(QString *why) const { return m_doc.save(m_path, why); }

// Counts the document in memory. Entries in a file from an earlier run are not seen until the
// first Add_Marathon_Result has loaded it.
int OlderMarathonXml::entries() const { return int(m_doc.selectNodes(QStringLiteral("//Marathon_result")).size()); }

RenameOutcome renameCsvResultFile(const QString &dataFolder, const QDate &today)
{
    RenameOutcome outcome;
    const QString oldPath = QDir(dataFolder).filePath(QStringLiteral("marathon_results.csv"));
    if (!QFileInfo::exists(oldPath)) {
        outcome.message = QStringLiteral("Found no result file to rename!");
        return outcome;
    }
    // The date in the one form that holds no folder separator; Safe_Name keeps the folder as it is.
    const QString newPath = Safe_Name(oldPath.left(oldPath.size() - int(qstrlen(".csv")))
                                      + today.toString(Qt::ISODate) + QStringLiteral(".csv"));
    QFile file(oldPath);
    // A second rename on the same day therefore fails when the first dated file is still there,
    // and "marathon_results.csv" stays in place.
    if (!file.rename(newPath)) { // never over a file of that name
        outcome.message = QStringLiteral("Error when renaming result file! ") + QString::number(int(file.error()))
                          + QLatin1Char(' ') + file.errorString();
        return outcome;
    }
    outcome.renamed = true;
    outcome.newPath = newPath;
    outcome.message = QStringLiteral("Renamed: ") + kCrLf + oldPath + kCrLf + QStringLiteral("to : ") + kCrLf + newPath;
    return outcome;
}

} // namespace marathon
