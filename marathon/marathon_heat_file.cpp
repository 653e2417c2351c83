/*
 * Builds, loads, searches and saves a start list held as one XML document in m_doc. Single heat
 * values are reached through node(), by heat number and field; value and setValue turn a missing
 * element into a KxvError, while the competitor search takes it as the end of the list. A copy
 * from elsewhere is checked in a document of its own, written over m_path and then loaded like any
 * other file. Saving is refused until m_present is set, which setPresent and a successful copy do,
 * but creating or loading does not.
 */
#include "marathon/marathon_heat_file.h"
#include "marathon/aside_name.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "common/kxv_error.h"
#include "common/time_text.h"
#include "platform/atomic_file.h"

using platform::xml::Node;

namespace marathon {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kPathFileAccessError = 75;

// Hours, minutes and optional seconds of a typed time of day; -1 when it is none.
int secondsOfDay(const QString &typed)
{
    // One digit is enough in each part and blanks around the text are ignored, so "9:5" is read as
    // five past nine.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch m = form.match(typed);
    if (!m.hasMatch())
        return -1;
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (h > 23 || min > 59 || s > 59)
        return -1;
    return h * 3600 + min * 60 + s;
}

const char *fieldName(HeatField field)
{
    switch (field) {
    case HeatField::Num: return "heat_num";
    case HeatField::Name: return "heat_name";
    case HeatField::HighCompetitor: return "heat_highcompetitor";
    case HeatField::Start: return "heat_start";
    }
    return "heat_num";
}

[[noreturn]] void throwNoNode()
{
    throw KxvError(kxv_err::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
}

// A whole number of at most nine digits (so it fits 32 bits), else -1.
qint64 wholeNumber(const QString &text)
{
    // A sign does not match, so -1 can only mean "no whole number" and never a typed value.
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{1,9})\\s*$"));
    const QRegularExpressionMatch m = digits.match(text);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

} // namespace

QString Normalise_Start_Time(const QString &typed)
{
    const int s = secondsOfDay(typed);
    if (s < 0)
        return {};
    // "9:5" arrives as 32700 seconds: 32700 / 3600 is 9, 545 % 60 is 5 and the rest is 0, giving
    // "09:05:00".
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

bool isStartTimeText(const QString &text) { return secondsOfDay(text) >= 0; }

// Changes the document in memory only; nothing reaches the disk until Save_Marathon_File is called
// with the present flag set.
void MarathonHeatFile::Create_Strivela_Marathon_File(const QDateTime &now)
{
    m_doc.clear();
    m_doc.appendChild(m_doc.createProcessingInstruction(QStringLiteral("xml"),
                                                        QStringLiteral("version=\"1.0\" encoding=\"iso-8859-1\"")));
    Node root = m_doc.createElement(QStringLiteral("Strivela_marathon_file"));
    root.appendChild(m_doc.createComment(QStringLiteral("XML file containing Strivela marathon file, created at: ")
                                         + General_Date_Time(now)));
    for (const char *name : {"event_name", "event_date", "event_day"}) {
        root.appendChild(m_doc.createTextNode(kCrLf));
        root.appendChild(m_doc.createElement(QString::fromLatin1(name)));
    }
    root.appendChild(m_doc.createTextNode(kCrLf));
    for (int heat = 1; heat <= kHeatCount; ++heat) {
        Node h = m_doc.createElement(QStringLiteral("heat"));
        // This attribute is the fixed heat number that node() searches by. The operator's own Heat
        // ID is the heat_num element, which starts empty.
        h.setAttribute(QStringLiteral("id"), QString::number(heat));
        for (HeatField f : {HeatField::Num, HeatField::Name, HeatField::HighCompetitor, HeatField::Start}) {
            h.appendChild(m_doc.createElement(QString::fromLatin1(fieldName(f))));
            h.appendChild(m_doc.createTextNode(kCrLf));
        }
        root.appendChild(h);
    }
    m_doc.appendChild(root);
}

HeatFileLoad MarathonHeatFile::Load_Marathon_file()
{
    HeatFileLoad result;
    if (m_doc.loadFile(m_path) && isHeatFile(m_doc)) {
        result.ok = true;
        return result;
    }
    if (!QFileInfo::exists(m_path)) {
        result.error = QStringLiteral("File not found: ") + m_path;
        return result;
    }
    // Reached by any existing file that was not accepted, including a well-formed one of another
    // layout, which has error code 0 and gets the general text. The message is put together before
    // the document is cleared.
    const platform::xml::ParseError &pe = m_doc.parseError();
    result.error = pe.errorCode != 0
                       ? QStringLiteral("%1 (line %2, column %3)").arg(pe.reason).arg(pe.line).arg(pe.linePos)
                       : QStringLiteral("Not a marathon heat file");
    m_doc.clear();
    // A new file saved under this name must not replace a start list that may still be read by hand.
    const QString aside = asideName(m_path);
    // When the rename fails, keptAs stays empty and the file remains under its own name, so a
    // caller can tell the two cases apart.
    if (QFile::rename(m_path, aside))
        result.keptAs = aside;
    return result;
}

MarathonHeatFile::SaveOutcome MarathonHeatFile::Save_Marathon_File(QString *error) const
{
    const QString text = m_doc.xml();
    // Tested before the length, so a missing file is reported as NoFile even when the document is
    // empty too.
    if (!m_present)
        return SaveOutcome::NoFile;
    if (text.size() < 10)
        return SaveOutcome::EmptyDocument;
    return m_doc.save(m_path, error) ? SaveOutcome::Saved : SaveOutcome::Failed;
}

// Gives a null node, not an error, for a heat out of range or an element that is absent; each
// caller decides what that means.
Node MarathonHeatFile::node(int heat, HeatField field) const
{
    if (heat < 1 || heat > kHeatCount)
        return {};
    // Built from a number only: nothing typed ever reaches the query.
    return m_doc.selectSingleNode(QStringLiteral("//heat[@id='") + QString::number(heat) + QStringLiteral("']/")
                                  + QString::fromLatin1(fieldName(field)));
}

QString MarathonHeatFile::value(int heat, HeatField field) const
{
    // Only a missing element throws. An element without text is a valid value and returns an empty
    // string.
    const Node n = node(heat, field);
    if (n.isNull())
        throwNoNode();
    return n.text();
}

void MarathonHeatFile::setValue(int heat, HeatField field, const QString &text)
{
    Node n = node(heat, field);
    if (n.isNull())
        throwNoNode();
    n.setText(platform::xml::xmlSafeText(text));
}

bool MarathonHeatFile::hasHeat(int heat) const
{
    // A heat numbered 61 in a loaded file stays in the document but counts as absent here, just as
    // node() cannot reach it.
    return heat >= 1 && heat <= kHeatCount
           && !m_doc.selectSingleNode(QStringLiteral("//heat[@id='") + QString::number(heat) + QStringLiteral("']")).isNull();
}

bool MarathonHeatFile::holdsHeats() const
{
    // Goes over the heats actually in the document, so those past 60 count as well. An event name
    // alone does not make the result true.
    for (const Node &heat : m_doc.selectNodes(QStringLiteral("//heat"))) {
        for (HeatField f : {HeatField::Num, HeatField::Name, HeatField::HighCompetitor, HeatField::Start}) {
            const Node value = heat.selectSingleNode(QString::fromLatin1(fieldName(f)));
            if (!value.isNull() && !value.text().isEmpty())
                return true;
        }
    }
    return false;
}

int MarathonHeatFile::heatWithId(const QString &id, int heat) const
{
    // Heats without a Heat ID all hold the empty text, which must not count as a duplicate.
    if (id.isEmpty())
        return 0;
    const QString own = QString::number(heat);
    for (const Node &other : m_doc.selectNodes(QStringLiteral("//heat"))) {
        const QString number = other.attribute(QStringLiteral("id"));
        if (number == own)
            continue;
        const Node num = other.selectSingleNode(QStringLiteral("heat_num"));
        // IDs are compared as exact text, so "7" and "07" are different. The first match in
        // document order is returned, and since 0 already means "none", a heat number that is not
        // positive becomes -1.
        if (!num.isNull() && num.text() == id)
            return number.toInt() > 0 ? number.toInt() : -1;
    }
    return 0;
}

QString MarathonHeatFile::eventName() const
{
    const Node n = m_doc.selectSingleNode(QStringLiteral("//event_name"));
    if (n.isNull())
        throwNoNode();
    return n.text();
}

void MarathonHeatFile::setEventName(const QString &text)
{
    Node n = m_doc.selectSingleNode(QStringLiteral("//event_name"));
    if (n.isNull())
        throwNoNode();
    n.setText(platform::xml::xmlSafeText(text));
}

// Each heat's range is implied by the highest number of the heat before it, so the values must
// rise from heat to heat. With highest numbers 20 and 45, competitor 20 is in heat 1 and 21 in
// heat 2.
int16_t MarathonHeatFile::Find_Heat_from_Competitor(const QString &competitor) const
{
    const qint64 number = wholeNumber(competitor);
    for (int heat = 1; heat <= kHeatCount; ++heat) {
        const Node n = node(heat, HeatField::HighCompetitor);
        // A list of 12 heats ends here at heat 13, so a number above its last range gives 0; 61
        // needs all 60 heats filled in.
        if (n.isNull())
            return 0;
        const QString high = n.text();
        if (high.isEmpty())
            return 0;
        const qint64 highNumber = wholeNumber(high);
        // Equal numbers belong to the heat, but equal texts do not: "B9" is not found under a
        // highest of "B9". Text order also puts "A10" before "A9".
        const bool belongs = (number >= 0 && highNumber >= 0) ? number <= highNumber : high > competitor;
        if (belongs)
            return int16_t(heat);
    }
    return kHeatCount + 1;
}

bool MarathonHeatFile::isHeatFile(const platform::xml::Document &doc)
{
    // The layout whatever the number of heats: a start list of fewer than 60 is read as it is,
    // heats past 60 are kept. Each heat is numbered and holds its four values.
    const Node root = doc.documentElement();
    if (root.isNull() || root.name() != QLatin1String("Strivela_marathon_file")
        || root.selectSingleNode(QStringLiteral("event_name")).isNull())
        return false;
    // A root without any heat passes, as there is nothing to check. One heat with a bad number or
    // a missing element rejects the whole document.
    for (const Node &heat : root.selectNodes(QStringLiteral("heat"))) {
        bool number = false;
        if (heat.attribute(QStringLiteral("id")).toInt(&number) < 1 || !number)
            return false;
        for (HeatField f : {HeatField::Num, HeatField::Name, HeatField::HighCompetitor, HeatField::Start}) {
            if (heat.selectSingleNode(QString::fromLatin1(fieldName(f))).isNull())
                return false;
        }
    }
    return true;
}

HeatFileCopy MarathonHeatFile::Copy_XML_file(const QString &sourcePath)
{
    HeatFileCopy result;
    QFile source(sourcePath);
    if (!source.exists()) {
        result.message = QStringLiteral("Marathon.xml not found in folder: ");
        return result;
    }
    if (!source.open(QIODevice::ReadOnly)) {
        // The file is there but cannot be read: a path/file access error, not "not found".
        result.message = QString::number(kPathFileAccessError) + QLatin1Char(' ') + source.errorString();
        return result;
    }
    // The file is read once, so the bytes that are checked are exactly those written later, with
    // their encoding and layout unchanged.
    const QByteArray bytes = source.readAll();
    // Parsing into a separate document leaves m_doc as it was when the source is refused.
    platform::xml::Document check;
    // Outside input: only a well-formed heat file may replace the local start list.
    if (!check.loadBytes(bytes) || !isHeatFile(check)) {
        result.message = QStringLiteral("%1 is no marathon heat file; the local file is kept").arg(sourcePath);
        return result;
    }
    if (QFileInfo::exists(m_path)) {
        const QString backup = m_path + QStringLiteral(".bak");
        // QFile::copy does not overwrite an existing file, so the previous backup has to go first.
        // Only one generation is kept.
        QFile::remove(backup);
        QFile::copy(m_path, backup);
    }
    QString why;
    // A failed write returns before the flag and the document in memory are touched.
    if (!writeFileAtomically(m_path, bytes, &why)) {
        result.message = why;
        return result;
    }
    m_present = true;
    // Loading replaces m_doc, so values set earlier but not saved are lost. The present flag stays
    // set even if this load fails.
    const HeatFileLoad load = Load_Marathon_file();
    result.ok = load.ok;
    result.message = load.ok ? sourcePath + QStringLiteral(" copied into this PC!") : load.error;
    return result;
}

} // namespace marathon
