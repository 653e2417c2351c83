/*
 * Builds, loads, edits and saves one race result document held in m_doc. The tree starts either as
 * the skeleton of Initialize_DOM or as a file read by Load_Existing_XML; the later methods look up
 * nodes in it and change them in place. A result has to exist before competitors can be added to
 * it, and XML_Filename has to give a path before Serialize can write. Edits stay in memory until
 * Serialize runs, which Override_Competitor_Node calls itself. Callers' texts pass through
 * xmlSafeText both when stored and when looked up, so an altered id still matches.
 */
#include "results/class_strivela_result_xml.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>

#include "common/kxv_error.h"
#include "common/time_text.h"
#include "platform/atomic_file.h"
#include "results/export_report.h"

using platform::xml::Node;

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Raised where a required node is missing, so callers get a KxvError instead of work on a null
// node. Being noreturn, it lets the code after a null check rely on the node.
[[noreturn]] void throwObjectNotSet()
{
    throw KxvError(kxv_err::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
}

// The system's short date and long time (2021-06-12 14:20:31 where dates are ISO).
QString dateTimeText(const QDateTime &when)
{
    return General_Date_Time(when);
}

// A free name next to the damaged file: path.bad, path.bad2, ...
QString asideName(const QString &path)
{
    // The first candidate has no number and counting starts at 2: with r.xml.bad and r.xml.bad2
    // present the result is r.xml.bad3. A free name is needed because QFile::rename refuses an
    // existing target, which would leave the damaged file in place.
    QString candidate = path + QStringLiteral(".bad");
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = path + QStringLiteral(".bad") + QString::number(n);
    return candidate;
}
} // namespace

// Makes a new text node for each break: a DOM node has one parent, so appending the same node
// again would move it.
Node Class_Strivela_result_XML::lineBreak()
{
    return m_doc.createTextNode(kCrLf);
}

void Class_Strivela_result_XML::Initialize_DOM(const QDateTime &now)
{
    // Clearing first keeps a second call from putting another root element beside the old one.
    m_doc.clear();
    // This has to be the first node, since XML allows its declaration nowhere but at the very
    // start.
    m_doc.appendChild(m_doc.createProcessingInstruction(QStringLiteral("xml"),
                                                        QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    Node race = m_doc.appendChild(m_doc.createElement(QStringLiteral("race")));
    Node info = race.appendChild(m_doc.createElement(QStringLiteral("raceinfo")));

    const QString nowText = dateTimeText(now);
    // Appends to raceinfo in call order, so the sequence of the calls below is the order in the
    // file.
    auto element = [&](const QString &name, const QString &text) {
        Node e = info.appendChild(m_doc.createElement(name));
        e.setText(text);
    };
    auto br = [&] { info.appendChild(lineBreak()); };
    br();
    element(QStringLiteral("initiated_at"), nowText);
    br();
    element(QStringLiteral("videofile_initiated_at"), nowText);
    br();
    element(QStringLiteral("heat_started_at"), nowText);
    br();
    element(QStringLiteral("last_capture_at"), nowText);
    br();
    br();
    element(QStringLiteral("lastfile"), QStringLiteral("false"));
    // The element has to exist even while its value is unknown, because the setters change an
    // element and never create one. A single blank holds the place.
    element(QStringLiteral("event"), QStringLiteral(" "));
    br();
    element(QStringLiteral("racetype"), QStringLiteral(" "));
    element(QStringLiteral("capturehost"), QStringLiteral(" "));
    element(QStringLiteral("backofficehost"), QStringLiteral(" "));
    br();

    // Create_Heat_node and Create_Result_Node append to these two containers and throw when they
    // are missing.
    race.appendChild(m_doc.createElement(QStringLiteral("heats")));
    race.appendChild(lineBreak());
    race.appendChild(m_doc.createElement(QStringLiteral("results")));
}

// Does not touch m_savePath: loading a file does not make it the target of the next Serialize.
ResultXmlLoad Class_Strivela_result_XML::Load_Existing_XML(const QString &path)
{
    ResultXmlLoad result;
    // A missing file is kept apart from a damaged one: there is nothing to move aside, and the
    // reason goes to the caller without a message box. The document is cleared so that an earlier
    // race cannot pass for this file's content.
    if (!QFileInfo::exists(path)) {
        m_doc.clear();
        result.error = QStringLiteral("File not found: ") + path;
        return result;
    }
    if (m_doc.loadFile(path)) {
        result.ok = true;
        return result;
    }
    const platform::xml::ParseError &pe = m_doc.parseError();
    result.error = QStringLiteral("%1 (line %2, column %3)").arg(pe.reason).arg(pe.line).arg(pe.linePos);
    // Keep the damaged file: a new document saved under its name must not
    // replace the passing times it may still hold.
    const QString aside = asideName(path);
    // When the rename fails, keptAs stays empty and the file still lies under its old name; the
    // report then leaves out where it was kept. The load counts as failed in both cases.
    if (QFile::rename(path, aside))
        result.keptAs = aside;
    reportDamagedResultFile(path, result.error, result.keptAs);
    return result;
}

// Turns the tree into bytes, parses them again in a scratch document and only then replaces the
// file. A missing path, a failed parse and a failed write all end in the same report below.
bool Class_Strivela_result_XML::Serialize(QString *error)
{
    QString why;
    bool ok = false;
    if (m_savePath.isEmpty())
        why = QStringLiteral("No file name");
    else {
        // Made once, so the bytes that are checked are the very bytes that are written.
        const QByteArray bytes = m_doc.toBytes();
        // Whatever a text held, the file replaced must be one that reads again.
        platform::xml::Document check;
        if (check.loadBytes(bytes))
            ok = writeFileAtomically(m_savePath, bytes, &why);
        else
            why = QStringLiteral("The result document does not parse: ") + check.parseError().reason;
    }
    if (!ok) {
        // The operator is told here, so a caller that gets false has no need to report again. The
        // error text is optional and stays untouched on success.
        reportFailedSave(why, m_savePath, QStringLiteral("Serialize of Class Module Class_Strivela_result_XML"));
        if (error)
            *error = why;
    }
    return ok;
}

// Searches the whole tree and takes the first match in document order; in the skeleton the
// raceinfo elements come before heats and results. The name becomes part of the query, so pass
// fixed element names, not recorded texts.
Node Class_Strivela_result_XML::firstElement(const QString &name) const
{
    return m_doc.selectSingleNode(QStringLiteral("//") + name);
}

Node Class_Strivela_result_XML::requireElement(const QString &name) const
{
    Node node = firstElement(name);
    if (node.isNull())
        throwObjectNotSet();
    return node;
}

// Throws before anything is changed when the element is missing.
void Class_Strivela_result_XML::setFirstElementText(const QString &name, const QString &text)
{
    requireElement(name).setText(platform::xml::xmlSafeText(text));
}

// These setters differ in nothing but the element name, which has to match the spelling in
// Initialize_DOM; another spelling would make the setter throw.
void Class_Strivela_result_XML::Capture_Host(const QString &text) { setFirstElementText(QStringLiteral("capturehost"), text); }
void Class_Strivela_result_XML::Video_Initiated(const QString &text) { setFirstElementText(QStringLiteral("videofile_initiated_at"), text); }
void Class_Strivela_result_XML::Heat_Started(const QString &text) { setFirstElementText(QStringLiteral("heat_started_at"), text); }
void Class_Strivela_result_XML::Last_Capture(const QString &text) { setFirstElementText(QStringLiteral("last_capture_at"), text); }
void Class_Strivela_result_XML::Backoffice_Host(const QString &text) { setFirstElementText(QStringLiteral("backofficehost"), text); }
void Class_Strivela_result_XML::RaceType(const QString &text) { setFirstElementText(QStringLiteral("racetype"), text); }
void Class_Strivela_result_XML::lastFile(const QString &text) { setFirstElementText(QStringLiteral("lastfile"), text); }
void Class_Strivela_result_XML::EventName(const QString &text) { setFirstElementText(QStringLiteral("event"), text); }

// Ids are compared in code, never pasted into a query: a Heat ID with a quote
// must neither break nor redirect the lookup.
Node Class_Strivela_result_XML::findById(const QString &elementName, const QString &id) const
{
    // Ids were stored in this form. Comparing the raw text could miss an id that xmlSafeText had
    // altered, and Create_Heat_node would then add the heat twice.
    const QString stored = platform::xml::xmlSafeText(id);
    for (const Node &node : m_doc.selectNodes(QStringLiteral("//") + elementName)) {
        // The hasAttribute test keeps an element without an id from being taken for one whose id
        // is empty.
        if (node.hasAttribute(QStringLiteral("id")) && node.attribute(QStringLiteral("id")) == stored)
            return node;
    }
    return {};
}

// Does not stop at the first result with the id: when that one lacks the number, a later result
// with the same id is searched too. A null node means that no such competitor was found.
Node Class_Strivela_result_XML::findCompetitor(const QString &heatId, const QString &nbr) const
{
    const QString storedId = platform::xml::xmlSafeText(heatId);
    const QString storedNbr = platform::xml::xmlSafeText(nbr);
    for (const Node &result : m_doc.selectNodes(QStringLiteral("//result"))) {
        if (!result.hasAttribute(QStringLiteral("id")) || result.attribute(QStringLiteral("id")) != storedId)
            continue;
        for (const Node &child : result.children()) {
            // The type is tested first because the children of a result include the line breaks
            // that Create_Competitor_Node adds.
            if (child.type() == platform::xml::NodeType::Element && child.name() == QLatin1String("competitor")
                && child.hasAttribute(QStringLiteral("nbr")) && child.attribute(QStringLiteral("nbr")) == storedNbr)
                return child;
        }
    }
    return {};
}

namespace {
// Looks at direct children, not deeper, and returns a null node when none fits, so the caller
// decides whether that is an error.
Node childElement(const Node &parent, const QString &name)
{
    for (const Node &child : parent.children()) {
        if (child.type() == platform::xml::NodeType::Element && child.name() == name)
            return child;
    }
    return {};
}
} // namespace

void Class_Strivela_result_XML::Create_Heat_node(const QString &id, const QString &name, const QString &startTime)
{
    // A repeated call changes nothing: the name and start time of the first call stand.
    if (!findById(QStringLiteral("heat"), id).isNull())
        return;
    Node heats = requireElement(QStringLiteral("heats"));
    Node heat = m_doc.createElement(QStringLiteral("heat"));
    heat.setAttribute(QStringLiteral("id"), platform::xml::xmlSafeText(id));
    heat.setAttribute(QStringLiteral("name"), platform::xml::xmlSafeText(name));
    heat.setAttribute(QStringLiteral("start_time"), platform::xml::xmlSafeText(startTime));
    heats.appendChild(heat);
    heats.appendChild(lineBreak());
}

void Class_Strivela_result_XML::Create_Result_Node(const QString &id)
{
    // Keeps one result per id, so that Create_Competitor_Node, which needs this call to come
    // first, has one clear place to append to.
    if (!findById(QStringLiteral("result"), id).isNull())
        return;
    Node results = requireElement(QStringLiteral("results"));
    Node result = m_doc.createElement(QStringLiteral("result"));
    result.setAttribute(QStringLiteral("id"), platform::xml::xmlSafeText(id));
    results.appendChild(result);
}

// Adds a competitor without looking for an existing one of the same number; reading and overriding
// use the first match. The node is filled before it is attached, so the result gets it complete.
void Class_Strivela_result_XML::Create_Competitor_Node(const QString &heatId, const QString &nbr,
                                                       const QString &elapsedTime, const QString &deltaTime,
                                                       const QString &place, const QString &videoFile,
                                                       const QString &videoFrame)
{
    Node result = findById(QStringLiteral("result"), heatId);
    if (result.isNull())
        throwObjectNotSet();
    Node competitor = m_doc.createElement(QStringLiteral("competitor"));
    competitor.setAttribute(QStringLiteral("nbr"), platform::xml::xmlSafeText(nbr));
    // With always set, the element is written even when its text is empty. The others are left out
    // when empty, which matters later: reading throws and overriding fails for a competitor
    // without video_file or video_frame.
    auto child = [&](const QString &name, const QString &text, bool always) {
        if (!always && text.isEmpty())
            return;
        Node e = competitor.appendChild(m_doc.createElement(name));
        if (!text.isEmpty())
            e.setText(platform::xml::xmlSafeText(text));
    };
    child(QStringLiteral("elapsed_time"), elapsedTime, true);
    child(QStringLiteral("delta_time"), deltaTime, false);
    child(QStringLiteral("place"), place, false);
    child(QStringLiteral("video_file"), videoFile, false);
    child(QStringLiteral("video_frame"), videoFrame, false);
    result.appendChild(lineBreak());
    result.appendChild(competitor);
}

int16_t Class_Strivela_result_XML::Count_Competitor_Nodes() const
{
    const size_t count = m_doc.selectNodes(QStringLiteral("//competitor")).size();
    // 32767 is the largest int16_t; a count of 32768 would not survive the cast.
    if (count > 32767)
        throw KxvError(kxv_err::Overflow, QStringLiteral("Overflow"));
    return static_cast<int16_t>(count);
}

void Class_Strivela_result_XML::Read_Competitor_node(const QString &heatId, const QString &nbr, QString &videoFile,
                                                     int32_t &videoFrame) const
{
    // Resetting first gives a competitor that is not found the values "" and 0. The same values
    // remain after a throw, as the real ones are assigned at the very end.
    videoFile.clear();
    videoFrame = 0;
    Node competitor = findCompetitor(heatId, nbr);
    if (competitor.isNull())
        return;
    Node file = childElement(competitor, QStringLiteral("video_file"));
    Node frame = childElement(competitor, QStringLiteral("video_frame"));
    if (file.isNull() || frame.isNull())
        throwObjectNotSet();
    bool ok = false;
    // Reading a double accepts fractions, which are then rounded: 1234.5 becomes 1234 and 1235.5
    // becomes 1236.
    const double value = frame.text().trimmed().toDouble(&ok);
    if (!ok)
        throw KxvError(kxv_err::TypeMismatch, QStringLiteral("Type mismatch"));
    const double rounded = std::nearbyint(value); // ties to even
    // The range is tested after rounding and before the cast, which is undefined for a value that
    // does not fit. 2147483647.4 rounds down and passes; 2147483647.5 rounds to 2147483648 and
    // throws.
    if (rounded < double(std::numeric_limits<int32_t>::min()) || rounded > double(std::numeric_limits<int32_t>::max()))
        throw KxvError(kxv_err::Overflow, QStringLiteral("Overflow"));
    videoFile = file.text();
    videoFrame = static_cast<int32_t>(rounded);
}

// The delta time and place are accepted but not stored, so those elements keep their old text.
bool Class_Strivela_result_XML::Override_Competitor_Node(const QString &heatId, const QString &nbr,
                                                         const QString &elapsedTime, const QString & /*deltaTime*/,
                                                         const QString & /*place*/, const QString &videoFile,
                                                         const QString &videoFrame)
{
    // Find all three children before changing any, so a competitor is never
    // left half changed.
    Node competitor = findCompetitor(heatId, nbr);
    // A missing competitor yields three null children, so one test covers it together with a
    // missing child.
    Node elapsed = competitor.isNull() ? Node() : childElement(competitor, QStringLiteral("elapsed_time"));
    Node file = competitor.isNull() ? Node() : childElement(competitor, QStringLiteral("video_file"));
    Node frame = competitor.isNull() ? Node() : childElement(competitor, QStringLiteral("video_frame"));
    if (elapsed.isNull() || file.isNull() || frame.isNull()) {
        reportOverrideFailed();
        return false;
    }
    elapsed.setText(platform::xml::xmlSafeText(elapsedTime));
    file.setText(platform::xml::xmlSafeText(videoFile));
    frame.setText(platform::xml::xmlSafeText(videoFrame));
    // The tree is already changed here: when the save fails, the new values stay in memory
    // although the file was not written.
    return Serialize();
}

void Class_Strivela_result_XML::Set_Comment(const QString &text)
{
    // Appended to the document itself, so after Initialize_DOM it lies behind the race element,
    // where XML permits comments. Each call adds another one.
    m_doc.appendChild(m_doc.createComment(platform::xml::xmlSafeText(text)));
}
