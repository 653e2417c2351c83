/*
 * Searches texts from the end with 1-based positions, turns numeric states and 16-bit Booleans
 * into display texts or check values, and cleans typed names. The functions keep no state and do
 * not depend on each other; 0 stands for "not found" in both searches.
 */
#include "common/text_helpers.h"

#include "common/conversions.h"

namespace {
Qt::CaseSensitivity caseOf(CompareMode mode)
{
    return mode == CompareMode::Text ? Qt::CaseInsensitive : Qt::CaseSensitive;
}
} // namespace

int32_t InStr_Last(const QString &text, const QString &sought, int32_t endPos, CompareMode mode)
{
    const int32_t length = static_cast<int32_t>(text.size());
    const int32_t end = endPos <= 0 ? length : endPos;
    if (sought.isEmpty())
        return end <= length ? end : 0;
    // Latest start whose occurrence still ends at or before `end` (1-based).
    const int32_t lastStart = std::min(end, length) - static_cast<int32_t>(sought.size()) + 1;
    // Also covers a sought text longer than the part searched.
    if (lastStart < 1)
        return 0;
    // For "abcabc", "bc" and endPos 5, lastStart is 4: the search runs back from index 3, finds
    // index 1 and returns 2.
    const qsizetype at = text.lastIndexOf(sought, lastStart - 1, caseOf(mode));
    return at < 0 ? 0 : static_cast<int32_t>(at) + 1;
}

int32_t InStr_Last_From(int32_t start, const QString &text, const QString &sought, CompareMode mode)
{
    // One search over the whole text is enough: if the last occurrence lies before start, all
    // earlier ones do too.
    const qsizetype at = text.lastIndexOf(sought, -1, caseOf(mode));
    if (at < 0 || at + 1 < std::max(start, 1))
        return 0;
    return static_cast<int32_t>(at) + 1;
}

QString Winsock_State_Text(int16_t state)
{
    static const char *const texts[] = {"Closed",        "Open",       "Listening", "Connection pending",
                                        "Resolving host", "Host resolved", "Connecting", "Connected",
                                        "Peer closing",  "Error"};
    // The bounds match the ten entries of the table; a new state needs both changed.
    if (state >= 0 && state <= 9)
        return QString::fromLatin1(texts[state]);
    return QStringLiteral("Status : ") + QString::number(state);
}

QString Taskbar_State_Text(int32_t state)
{
    switch (state) {
    case 0: return QStringLiteral("TaskBar not in auto-hide or always-on-top mode");
    case 1: return QStringLiteral("TaskBar is in auto-hide mode");
    case 2: return QStringLiteral("TaskBar always-on-top mode");
    case 3: return QStringLiteral("TaskBar is always-on-top and auto-hide modes");
    default: return QStringLiteral("Unknown");
    }
}

QString Bool_Text(int16_t value)
{
    return boolText(value == -1);
}

bool Text_Is_True(const QString &text)
{
    return textIsTrue(text);
}

int16_t Text_Is_Checked(const QString &text)
{
    return text == QLatin1String("Checked") ? 1 : 0;
}

int16_t Bool_To_Check(int16_t value)
{
    // A C++ true stored as 1 does not count here and gives 0.
    return value == -1 ? 1 : 0;
}

QString Single_Line_Text(const QString &text)
{
    QString clean = text;
    for (QChar &c : clean) {
        // Replaced one for one, so the length stays the same and a CR LF pair becomes "__". The
        // category test adds the control characters from 0x80 to 0x9F.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char('_');
    }
    return clean;
}
