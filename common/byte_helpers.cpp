/*
 * Converts between QString and Windows-1252 bytes for four-character codes, fixed-size fields and
 * byte searches.
 */
#include "common/byte_helpers.h"

#include "platform/cp1252.h"
#include "platform/dialogs.h"

#include <exception>

QString FourCC_Text(int32_t code)
{
    // Unsigned, so the shifts bring in zeros for negative codes too. 0x34363248 gives the bytes 48
    // 32 36 34, read as "H264".
    const auto u = static_cast<uint32_t>(code);
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return platform::fromCp1252(bytes);
}

QString Long_To_Chars(int32_t value)
{
    return FourCC_Text(value);
}

void String_To_Bytes(const QString &text, QByteArray &bytes)
{
    if (text.isEmpty())
        return;
    bytes.fill('\0');
    const QByteArray encoded = platform::toCp1252(text);
    // A text that is too long is not cut: the field stays all zeros. An exact fit leaves no NUL,
    // and Bytes_To_String then takes all bytes.
    if (encoded.size() <= bytes.size())
        std::copy(encoded.begin(), encoded.end(), bytes.begin());
}

QString Bytes_To_String(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return platform::fromCp1252(nul < 0 ? bytes : bytes.left(nul));
}

qsizetype Find_Byte_Array(const QByteArray &bytes, const QString &text)
{
    try {
        return bytes.indexOf(platform::toCp1252(text));
    } catch (const std::exception &) {
        platform::dialogs().messageBox(QStringLiteral("Find_Byte_Array error ") + QString::number(2), platform::vbOKOnly);
        return -1;
    }
}
