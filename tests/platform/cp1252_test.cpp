/*
 * Checks the conversion between Qt strings and CP1252 bytes: known text against its exact bytes,
 * all 256 byte values there and back, and characters the code page lacks.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

using platform::fromCp1252;
using platform::toCp1252;

TEST(Cp1252, EuroAndUmlautRoundTrip)
{
    const QString text = QString::fromUtf8("€ 5 für Bäcker – „ok“ ™");
    const QByteArray bytes = toCp1252(text);
    // The literal is broken after \xe4 because a hex escape takes in every hex digit that follows,
    // and the c of "cker" is one.
    EXPECT_EQ(bytes, QByteArray("\x80 5 f\xfcr B\xe4" "cker \x96 \x84ok\x93 \x99"));
    EXPECT_EQ(fromCp1252(bytes), text);
}

TEST(Cp1252, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = fromCp1252(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(toCp1252(text), all);
    // The undefined bytes decode to the control character of the same number.
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(text[b].unicode(), b);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x9F], QChar(0x0178));
}

TEST(Cp1252, UnrepresentableCharactersBecomeQuestionMarks)
{
    const QString text = QString::fromUtf8("Ω a \xF0\x9F\x98\x80 b \xE2\x82\xAC");
    // The four-byte character fills two QChars in the string but gives a single question mark.
    EXPECT_EQ(toCp1252(text), QByteArray("? a ? b \x80"));
    EXPECT_FALSE(platform::isCp1252Representable(text));
    EXPECT_TRUE(platform::isCp1252Representable(QString::fromUtf8("Åsa € ÿ")));
    EXPECT_EQ(toCp1252(QString(QChar(0x0080))), QByteArray("?")); // U+0080 is not the euro's byte
}
