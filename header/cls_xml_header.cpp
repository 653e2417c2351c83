/*
 * Keeps one header in three forms: the text that came in, the live document and the last
 * serialised text. A load drops the builder slots, parses, then refreshes the serialised text.
 * That text is a snapshot: later writes change the document alone until DOM_serialize runs again.
 * Single values pass through requireNode, which turns a missing element into an exception; the
 * typed readers and writers add conversion on top, while textOr and writeQuietly absorb the
 * exception.
 */
#include "header/cls_xml_header.h"

#include "common/conversions.h"
#include "common/error_handler.h"
#include "common/error_trap.h"
#include "common/file_folder_helpers.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/trace.h"
#include "header/header_hooks.h"
#include "platform/dialogs.h"


Cls_XML_header::Cls_XML_header() {
    try {
        m_Document.clear(); // a new, empty document
        m_Strivela = true;
    } catch (const std::exception &e) {
        reportTrapped(e, QStringLiteral("Class_Initialize of Class Module Cls_XML_header"));
    }
}

Cls_XML_header::~Cls_XML_header() {
    Trace_Items(QStringLiteral("Cls_XML_header_Terminate"));
}

// A hook set in headerHooks takes the message instead of the dialog, so code that installs one
// gets no window to answer.
void Cls_XML_header::showMessage(const QString &text) const {
    if (const auto &show = headerHooks().showMessage)
        show(text);
    else
        platform::dialogs().messageBox(text, platform::vbOKOnly, globals::g_App_Title);
}

// Trapped procedures report in the built program; a development run stops loudly.
void Cls_XML_header::reportTrapped(const std::exception &e, const QString &location) const {
    Report_Trapped_Error(e, 0, location);
}

// ---------------------------------------------------------------- text in and out

QString Cls_XML_header::XML_string() {
    try {
        // DOM_serialize empties the cached text before filling it, so after a trapped failure the
        // built program returns an empty string and not the text of an earlier state.
        DOM_serialize();
    } catch (const std::exception &e) {
        if (!globals::g_Compiled)
            throw;
        reportTrapped(e, QStringLiteral("XML_string of Class Module Cls_XML_header"));
    }
    return m_Serialised_Text;
}

void Cls_XML_header::XML_string(const QString &text) {
    // Kept before parsing starts, so loadedText() gives the caller's exact text even when the
    // parse fails.
    m_Loaded_Text = text;
    try {
        // The slots hold nodes of the document about to be replaced; cleared first, they cannot be
        // used as if they belonged to the new one.
        resetSlots();
        const bool parsed = m_Document.loadText(text);
        // Runs after a failed parse too, so the cached text follows whatever the document holds
        // now and not the header loaded before.
        DOM_serialize();
        Len_XML();
        m_Has_XML = parsed;
        if (!parsed && !globals::g_Compiled) {
            const auto &err = m_Document.parseError();
            showMessage(QStringLiteral("XML parse failed! reason = ") + err.reason + QStringLiteral(" line = ")
                        + QString::number(err.linePos) + QStringLiteral(" srctext = ") + err.srcText);
        }
    } catch (const std::exception &e) {
        if (!globals::g_Compiled)
            throw;
        reportTrapped(e, QStringLiteral("XML_string of Class Module Cls_XML_header"));
    }
}

int32_t Cls_XML_header::Len_XML() {
    return int32_t(XML_string().size());
}

int16_t Cls_XML_header::XML_len() const {
    // A text of 32767 characters still fits the 16-bit result; 32768 throws instead of wrapping to
    // a negative number.
    if (m_Serialised_Text.size() > 32767)
        throw KxvError(kxv_err::Overflow, QStringLiteral("Overflow"));
    return int16_t(m_Serialised_Text.size());
}

void Cls_XML_header::DOM_serialize() {
    m_Serialised_Text.clear();
    try {
        m_Serialised_Text = m_Document.xml();
    } catch (const std::exception &e) {
        m_Serialised_Text.clear();
        reportTrapped(e, QStringLiteral("DOM_serialize of Class Module Cls_XML_header"));
    }
}

QString Cls_XML_header::Get_DOM_string() const {
    return m_Document.xml();
}

void Cls_XML_header::Dump_XML_to_File(const QString &path) {
    const QString target = path.isEmpty() ? globals::g_Data_Folder + QStringLiteral("/xmldump.xml") : path;
    Kill_File(target);
    QString error;
    if (!m_Document.save(target, &error))
        throw KxvError(75, QStringLiteral("Path/File access error: ") + error);
    showMessage(QStringLiteral("XML header dumped to: ") + target);
}

QString Cls_XML_header::Bool_to_XML_string(bool value) {
    return value ? QStringLiteral("t") : QStringLiteral("f");
}

bool Cls_XML_header::XML_string_to_Bool(const QString &text) {
    // The comparison is case-sensitive and does not trim: T, y, True and an empty text all give
    // false.
    return text == QLatin1String("t") || text == QLatin1String("Y");
}

void Cls_XML_header::resetSlots() {
    m_Traces = m_Trace = m_Stream_Header = m_Grade_Record = m_Lane_Record = m_Heat_Record = m_Graph_Object = Node();
    m_Declaration = Node();
}

// ---------------------------------------------------------------- access helpers

Cls_XML_header::Node Cls_XML_header::requireNode(const QString &xpath) const {
    // An empty query counts as a missing element and is not passed to selectSingleNode, so both
    // cases raise the same error.
    const Node node = xpath.isEmpty() ? Node() : m_Document.selectSingleNode(xpath);
    if (node.isNull())
        throw KxvError(kxv_err::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    return node;
}

QString Cls_XML_header::readText(const QString &xpath) const {
    return requireNode(xpath).text();
}

void Cls_XML_header::writeText(const QString &xpath, const QString &value) {
    requireNode(xpath).setText(value);
}

int16_t Cls_XML_header::read16(const QString &xpath) const {
    return cInt16(readText(xpath));
}

int32_t Cls_XML_header::read32(const QString &xpath) const {
    return cInt32(readText(xpath));
}

bool Cls_XML_header::readWordBool(const QString &xpath) const {
    return textIsTrue(readText(xpath));
}

void Cls_XML_header::writeWordBool(const QString &xpath, bool value) {
    writeText(xpath, boolText(value));
}

bool Cls_XML_header::readLetterBool(const QString &xpath) const {
    return XML_string_to_Bool(readText(xpath));
}

void Cls_XML_header::writeLetterBool(const QString &xpath, bool value) {
    writeText(xpath, Bool_to_XML_string(value));
}

QString Cls_XML_header::textOr(const QString &xpath, const QString &fallback) const {
    try {
        // An element that is present but empty is no error: it returns its empty text, not the
        // fallback.
        return readText(xpath);
    } catch (const KxvError &) {
        return fallback;
    }
}

void Cls_XML_header::writeQuietly(const QString &xpath, const QString &value) {
    try {
        writeText(xpath, value);
    } catch (const KxvError &e) {
        Drop_Error(e, "an optional field of an older header: a missing node stays missing");
    }
}
