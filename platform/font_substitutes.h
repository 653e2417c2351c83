#pragma once
// The layouts name Windows fonts. Arial and Times New Roman reach their metric-compatible free
// faces through the font configuration; the old dialog face "MS Sans Serif" (and its successor)
// would fall to a much wider face there, so they are drawn with the Arial-compatible one.
#include <QFont>
#include <QStringList>

namespace platform {

inline void installFontSubstitutes()
{
    for (const char *face : {"MS Sans Serif", "Microsoft Sans Serif"})
        QFont::insertSubstitutions(QString::fromLatin1(face),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
}

} // namespace platform
