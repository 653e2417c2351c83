/*
 * Flattens result XML in one forward pass: a result's id is remembered as the heat, a competitor
 * opens an entry under it, and elements after that append their text to the last entry.
 */
#pragma once
// The entries of a marathon result file, one text each: "heat/competitor|elapsed|recording|frame".
#include <QByteArray>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace strivela::test {

inline QStringList marathonResultEntries(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    QStringList entries;
    QString heat;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Until the first competitor has opened an entry, other elements are skipped, since last()
        // needs a non-empty list.
        if (xml.name() == QLatin1String("result"))
            heat = xml.attributes().value(QStringLiteral("id")).toString();
        else if (xml.name() == QLatin1String("competitor"))
            entries << heat + QLatin1Char('/') + xml.attributes().value(QStringLiteral("nbr")).toString();
        else if (!entries.isEmpty() && xml.name() != QLatin1String("heat"))
            entries.last() += QLatin1Char('|') + xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return entries;
}

} // namespace strivela::test
