#pragma once
// Texts to and from the one-byte-per-character (Windows-1252) bytes of the recordings.
#include <QByteArray>
#include <QString>
#include <cstdint>

// The code's four bytes from the lowest to the highest, each as one character.
QString FourCC_Text(int32_t code);
QString Long_To_Chars(int32_t value); // the same four characters

// Fills bytes (its size stays) from text: an empty text changes nothing; otherwise
// all zeros, then the text's bytes at the start when they fit.
void String_To_Bytes(const QString &text, QByteArray &bytes);

// The bytes as text, cut before the first NUL.
QString Bytes_To_String(const QByteArray &bytes);

// Byte offset of the first occurrence of the text's bytes, or -1 when there is none
// (a match at offset 0 is found; a partial match at the end is simply no match).
qsizetype Find_Byte_Array(const QByteArray &bytes, const QString &text);
