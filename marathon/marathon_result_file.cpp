/*
 * Keeps marathon results in one XML document that is saved under a temporary name while open and
 * renamed to a dated name on close. Check_For_Existing_Result_File or Initialize_Result_File has
 * to run first, because they give the document its file name and its basic nodes. Adding and
 * overriding entries then work on that same document. Closing marks it as last, saves it, renames
 * the file and goes back through Initialize_Result_File for a fresh one.
 */
#include "marathon/marathon_result_file.h"
#include "marathon/aside_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/globals.h"
#include "common/kxv_error.h"
#include "replay/replay_navigation.h"

namespace marathon {

namespace {
// Tells a result document from other XML that merely parses: the root must be race, and heats,
// results and raceinfo/lastfile must exist, though they may be empty.
bool hasSkeleton(const Class_Strivela_result_XML &doc)
{
    const auto &d = doc.document();
    const auto root = d.documentElement();
    return !root.isNull() && root.name() == QLatin1String("race")
           && !d.selectSingleNode(QStringLiteral("/race/heats")).isNull()
           && !d.selectSingleNode(QStringLiteral("/race/results")).isNull()
           && !d.selectSingleNode(QStringLiteral("/race/raceinfo/lastfile")).isNull();
}

// What the operator is told when a new result file could not be saved.
QString newFileFailed(const QString &path, const QString &why)
{
    QString text = QStringLiteral("A new Marathon result file could not be written: ") + path;
    if (!why.isEmpty())
        text += QStringLiteral("\r\n") + why;
    return text;
}
} // namespace

std::optional<int32_t> elapsedFromStart(const QString &startText, int32_t frameTimeOfDay)
{
    const QStringList parts = startText.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3)
        return std::nullopt;
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        // An empty part fails toInt, so "12::30" gives nothing. One digit is enough ("9:05:00"
        // passes), but three are too many ("009:05:00" does not).
        if (!ok || values[i] < 0 || parts[i].size() > 2)
            return std::nullopt;
    }
    if (values[0] > 23 || values[1] > 59 || values[2] > 59)
        return std::nullopt;
    const int32_t startSeconds = values[0] * 3600 + values[1] * 60 + values[2];
    constexpr int32_t kDayMs = 24 * 3600 * 1000;
    // Start 23:50:00 is 85,800,000 ms and a frame at 00:10:00 is 600,000 ms. The difference of
    // -85,200,000 lies below -43,200,000, so a day is added and 1,200,000 ms (20 minutes) comes
    // out. A frame one minute before a 10:00:00 start stays at -60,000, so callers can get a
    // negative result.
    const int32_t elapsed = frameTimeOfDay - startSeconds * 1000;
    // Times of day carry no date: a passing more than half a day before the start came after midnight.
    return elapsed < -kDayMs / 2 ? elapsed + kDayMs : elapsed;
}

QString marathonResultComment()
{
    return QStringLiteral("XML file containg Strivela result data for marathon race. Produced by : ") + globals::g_Program_ID
           + QLatin1Char(' ') + globals::g_Version + QStringLiteral(" Compiled at : ") + globals::BUILD_STAMP;
}

MarathonResultFile::MarathonResultFile(QString dataFolder) : m_folder(std::move(dataFolder)) {}

QString MarathonResultFile::tempPath() const { return QDir(m_folder).filePath(QStringLiteral("StrivelaMarathon_Temp.xml")); }

// For 3 May 2024, 14:07:09 the name is "MarathonResults240503140709 .xml". The space before the
// extension belongs to the name, and close() counts on it when it inserts a number.
QString MarathonResultFile::closedPath(const QDateTime &when) const
{
    return QDir(m_folder).filePath(QStringLiteral("MarathonResults") + when.toString(QStringLiteral("yyMMddHHmmss"))
                                   + QStringLiteral(" .xml"));
}

bool MarathonResultFile::Initialize_Result_File(const QString &captureHost, const QString &backofficeHost,
                                                const QString &event, const QDateTime &now, QString *error)
{
    m_doc.Initialize_DOM(now);
    m_doc.XML_Filename(tempPath());
    m_doc.Capture_Host(captureHost);
    m_doc.Backoffice_Host(backofficeHost);
    m_doc.EventName(event);
    m_doc.RaceType(QStringLiteral("marathon"));
    m_doc.Set_Comment(marathonResultComment());
    // When this save fails, the new document still stays in m_doc, and the next Add_Marathon_XML
    // tries to save it again.
    return m_doc.Serialize(error);
}

MarathonResultFile::OpenOutcome MarathonResultFile::Check_For_Existing_Result_File(const QString &captureHost,
                                                                                   const QString &backofficeHost,
                                                                                   const QString &event)
{
    OpenOutcome outcome;
    const QString path = tempPath();
    if (QFileInfo::exists(path)) {
        // A damaged file is set aside (and reported) by the load itself.
        const ResultXmlLoad load = m_doc.Load_Existing_XML(path);
        // A file accepted here keeps the hosts and event it was saved with; the arguments of this
        // method are used only for a new document.
        if (load.ok && hasSkeleton(m_doc)) {
            m_doc.XML_Filename(path);
            outcome.loadedExisting = true;
            outcome.message = QStringLiteral("Loaded existing Marathon results file\r\n") + QString::number(entries())
                              + QStringLiteral(" Competitor entries");
            return outcome;
        }
        if (load.ok) {
            // Well-formed, yet no result file: keep it for a look by hand, never write over it.
            const QString aside = asideName(path);
            QFile::rename(path, aside);
            outcome.message = QStringLiteral("The Marathon result file %1 holds no race results; it was kept as %2.\r\n")
                                  .arg(path, aside);
        }
    }
    QString why;
    // The message may already tell of a file set aside, so the outcome is appended to it and does
    // not replace it.
    if (Initialize_Result_File(captureHost, backofficeHost, event, QDateTime::currentDateTime(), &why))
        outcome.message += QStringLiteral("Created a new Marathon result file");
    else
        outcome.message += newFileFailed(path, why);
    return outcome;
}

int MarathonResultFile::entries() const
{
    try {
        return m_doc.Count_Competitor_Nodes();
    } catch (const KxvError &) {
        // A count that throws gives 32767 and not 0, so a failed count cannot be taken for an
        // empty file.
        return 32767;
    }
}

// Callers must tell three results apart: no value means no earlier entry, a value with a videoFile
// means there is a position to show, and a value with an empty videoFile means a duplicate without
// a picture. A default EarlierEntry is returned after an exception because the local one may be
// half filled by then.
std::optional<EarlierEntry> MarathonResultFile::earlierEntry(const QString &heatId, const QString &competitor) const
{
    EarlierEntry earlier;
    try {
        m_doc.Read_Competitor_node(heatId, competitor, earlier.videoFile, earlier.videoFrame);
    } catch (const KxvError &) {
        // An entry written without recording or frame is still an entry: a duplicate with no picture.
        return EarlierEntry{};
    }
    if (earlier.videoFile.isEmpty())
        return std::nullopt;
    return earlier;
}

bool MarathonResultFile::Add_Marathon_XML(const MarathonEntry &e)
{
    m_doc.Create_Heat_node(e.heatId, e.heatName, e.startTime.trimmed());
    m_doc.Create_Result_Node(e.heatId);
    m_doc.Create_Competitor_Node(e.heatId, e.competitor, e.elapsed.trimmed(), {}, {}, e.videoFile,
                                 replay::frameNumberText(e.videoField));
    // False does not mean that the entry is lost: its nodes stay in m_doc and are written by the
    // next save that succeeds.
    return m_doc.Serialize();
}

// The entry is found by heatId and competitor alone; the heatName and startTime in e are not used.
bool MarathonResultFile::Override_Result(const MarathonEntry &e)
{
    return m_doc.Override_Competitor_Node(e.heatId, e.competitor, e.elapsed, {}, {}, e.videoFile,
                                          replay::frameNumberText(e.videoField));
}

MarathonResultFile::CloseOutcome MarathonResultFile::close(const QString &captureHost, const QString &backofficeHost,
                                                           const QString &event, const QDateTime &now)
{
    CloseOutcome outcome;
    // The flag has to be set before the save so that the closed file carries it. Both failure
    // paths below set it back to "false", since the document then stays open and takes further
    // entries.
    m_doc.lastFile(QStringLiteral("true"));
    if (!m_doc.Serialize(&outcome.error)) {
        m_doc.lastFile(QStringLiteral("false"));
        return outcome;
    }
    // Two closes within one second must both survive: never replace a closed file.
    QString target = closedPath(now);
    // The name is built anew in each round, so numbers do not pile up as "_2_3". A second close in
    // the same second gives "MarathonResults240503140709_2 .xml".
    for (int n = 2; QFileInfo::exists(target); ++n) {
        target = closedPath(now);
        target.insert(target.size() - int(qstrlen(" .xml")), QStringLiteral("_") + QString::number(n));
    }
    QFile temp(tempPath());
    // QFile::rename does not replace an existing file, so a target that appears after the check
    // above makes the close fail and is left as it is.
    if (!temp.rename(target)) {
        outcome.error = temp.errorString();
        m_doc.lastFile(QStringLiteral("false"));
        // The temporary file on disk already says "true" at this point, so setting the flag back
        // in memory is not enough; it must be saved as well.
        m_doc.Serialize();
        return outcome;
    }
    // The close counts as done once the rename has succeeded. Trouble with the new file is
    // reported apart in newFileError and leaves ok true.
    outcome.ok = true;
    outcome.closedPath = target;
    QString why;
    if (!Initialize_Result_File(captureHost, backofficeHost, event, now, &why))
        outcome.newFileError = newFileFailed(tempPath(), why);
    return outcome;
}

} // namespace marathon
