#pragma once
#include <QString>
#include <cstdint>

// The conversions of the language the program was first written in, used
// wherever stored texts become numbers or Booleans. Conversion failures
// throw KxvError (common/kxv_error.h): 13 type mismatch, 6 overflow.

// Nearest integer, a tie going to the even one; throws 6 outside 32 bits.
int32_t roundHalfEven(double value);

// Text to number: blanks around it, a sign, digits with one decimal point and
// an exponent ("1.5e3"), or &H / &O hexadecimal / octal. An empty text or any
// other text throws 13. Decimals use "." whatever the locale.
double cDouble(const QString &text);
// cDouble rounded half to even; throws 6 outside the type's range.
int16_t cInt16(const QString &text);
int32_t cInt32(const QString &text);

// True when cDouble would accept the text.
bool isNumeric(const QString &text);

// The number at the start of a text (blanks skipped; reading stops at the
// first character that cannot continue it); 0 when there is none. Never throws.
double valPrefix(const QString &text);

// Booleans as text: "True" / "False"; only exactly "True" reads as true.
QString boolText(bool value);
bool textIsTrue(const QString &text);
