#pragma once
// Query texts of the header accessors. Only fixed names and 16-bit numbers
// go into a query, never a text from outside.
#include <QString>
#include <cstdint>

namespace header_paths {

inline QString byName(const char *name) {
    return QStringLiteral("//") + QLatin1String(name);
}

// "//<record>[@id='<id>']/<element>"
inline QString inRecord(const char *record, int16_t id, const char *element) {
    return QStringLiteral("//%1[@id='%2']/%3").arg(QLatin1String(record)).arg(id).arg(QLatin1String(element));
}

inline QString inHeat(int16_t heat, const char *element) {
    return inRecord("heat_record", heat, element);
}

inline QString inLane(int16_t heat, int16_t lane, const char *element) {
    return QStringLiteral("//heat_record[@id='%1']//lane_record[@id='%2']/%3")
        .arg(heat)
        .arg(lane)
        .arg(QLatin1String(element));
}

// "//<name><number>": elements whose names end in a number.
inline QString numbered(const char *name, int16_t number) {
    return QStringLiteral("//%1%2").arg(QLatin1String(name)).arg(number);
}

} // namespace header_paths
