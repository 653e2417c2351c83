/*
 * Turns stored texts into numbers and Booleans, and Booleans back into text. The strict
 * conversions run through parseWhole, which tries the radix reader, then the decimal reader, and
 * accepts a text only when all of it was used. The two readers share a position that moves only
 * once a number has been recognised, so the second can start where the first gave up. valPrefix
 * calls the same readers directly, takes whatever number stands at the front and turns each
 * failure into 0.
 */
#include "common/conversions.h"

#include "common/kxv_error.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Line breaks are not blanks here: cDouble refuses "12" followed by a newline, while valPrefix
// drops line breaks itself.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Reads a decimal number at `pos`: sign, digits, one point, optional exponent.
// Leaves `pos` after the last character used; nullopt when no digit was found.
std::optional<double> readDecimal(const QString &text, qsizetype &pos) {
    QString number;
    qsizetype i = pos;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        number += text[i++];
    // A second point ends the number: "1.2.3" stops before ".3", so parseWhole refuses it and
    // valPrefix returns 1.2.
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // isDigit also accepts the digits of other scripts; the code limit keeps only ASCII ones.
        if (c.isDigit() && c.unicode() < 128) {
            number += c;
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return std::nullopt;
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        // j looks ahead while i stays on the "e". For "2e+" no digit follows, so the number is 2
        // and "e+" is left unread.
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            exponent += text[j++];
        const qsizetype firstDigit = j;
        while (j < text.size() && text[j].isDigit() && text[j].unicode() < 128)
            exponent += text[j++];
        if (j > firstDigit) {
            number += exponent;
            i = j;
        }
    }
    pos = i;
    bool ok = false;
    const double value = number.toDouble(&ok); // QString::toDouble is locale-independent ("C")
    if (!ok)
        return std::nullopt;
    return value;
}

// &H1F, &O17: radix prefixes; the value is read as a 32-bit pattern like the original.
std::optional<double> readRadix(const QString &text, qsizetype &pos) {
    if (pos + 2 > text.size() || text[pos] != QLatin1Char('&'))
        return std::nullopt;
    const QChar kind = text[pos + 1].toUpper();
    const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
    if (base == 0)
        return std::nullopt;
    qsizetype i = pos + 2;
    quint64 value = 0;
    int count = 0;
    for (; i < text.size(); ++i) {
        const char16_t ch = text[i].toUpper().unicode();
        // 99 lies above both bases, so any other character ends the loop, as does an 8 in an octal
        // number.
        const int d = (ch >= u'0' && ch <= u'9') ? ch - u'0' : (ch >= u'A' && ch <= u'F') ? ch - u'A' + 10 : 99;
        if (d >= base)
            break;
        value = value * quint64(base) + quint64(d);
        // Checked after each digit, so value is at most 32 bits before the next multiplication and
        // the 64-bit product cannot wrap.
        if (value > 0xFFFFFFFFull)
            throw KxvError(kxv_err::Overflow, QStringLiteral("Overflow"));
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    pos = i;
    // A 16-bit-sized literal (up to 4 hex digits) is a signed 16-bit value there, larger ones 32-bit.
    if (value <= 0xFFFF && (base == 16 ? count <= 4 : value <= 0xFFFF))
        return double(int16_t(uint16_t(value)));
    // Five digits bring &H0FFFF here as 65535, while &HFFFF has become -1 above. &HFFFFFFFF also
    // gives -1.
    return double(int32_t(uint32_t(value)));
}

std::optional<double> parseWhole(const QString &text) {
    qsizetype pos = 0;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    std::optional<double> value = readRadix(text, pos);
    if (!value)
        value = readDecimal(text, pos);
    if (!value)
        return std::nullopt;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    if (pos != text.size() || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

[[noreturn]] void typeMismatch() {
    throw KxvError(kxv_err::TypeMismatch, QStringLiteral("Type mismatch"));
}

[[noreturn]] void overflow() {
    throw KxvError(kxv_err::Overflow, QStringLiteral("Overflow"));
}

// Works for negative values because floor goes down: 2.5 gives 2, 3.5 gives 4, and -2.5 has down
// -3, which is odd, so the result is -2.
double roundEven(double value) {
    const double down = std::floor(value);
    const double diff = value - down;
    if (diff > 0.5)
        return down + 1;
    if (diff < 0.5)
        return down;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

} // namespace

int32_t roundHalfEven(double value) {
    // NaN would pass both range comparisons below, so it has to be stopped first.
    if (!std::isfinite(value))
        overflow();
    const double r = roundEven(value);
    if (r < double(std::numeric_limits<int32_t>::min()) || r > double(std::numeric_limits<int32_t>::max()))
        overflow();
    return int32_t(r);
}

// Unreadable text becomes error 13 here; the error 6 of an oversized radix literal passes through
// unchanged.
double cDouble(const QString &text) {
    const auto value = parseWhole(text);
    if (!value)
        typeMismatch();
    return *value;
}

int16_t cInt16(const QString &text) {
    const double r = roundEven(cDouble(text));
    // The range applies to the rounded value: 32767.4 fits, 32767.5 rounds to 32768 and overflows,
    // and -32768.5 rounds to -32768 and fits.
    if (r < -32768.0 || r > 32767.0)
        overflow();
    return int16_t(r);
}

int32_t cInt32(const QString &text) {
    return roundHalfEven(cDouble(text));
}

bool isNumeric(const QString &text) {
    try {
        return parseWhole(text).has_value();
    } catch (const KxvError &) {
        return false; // a radix literal too large for 32 bits
    }
}

double valPrefix(const QString &text) {
    // Blanks are skipped anywhere in the number, as the original did.
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c) && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            compact += c;
    qsizetype pos = 0;
    try {
        if (auto radix = readRadix(compact, pos))
            return *radix;
    } catch (const KxvError &) {
        // An oversized radix literal gives 0 at once; the decimal reader could not start at "&"
        // anyway.
        return 0;
    }
    const auto value = readDecimal(compact, pos);
    return value && std::isfinite(*value) ? *value : 0.0;
}

QString boolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool textIsTrue(const QString &text) {
    return text == QLatin1String("True");
}
