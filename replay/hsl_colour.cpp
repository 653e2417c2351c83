/*
 * Turns a packed colour into whole-number hue, saturation and lightness and tests the result
 * against the trigger levels. Levels start as label texts: Parse_Trigger_Levels fills the texts
 * from a settings string, levelsOf makes optional numbers of them, and Trigger_Test compares. A
 * text that is no number becomes an empty level, and that channel then never passes. The lookup
 * tables are the only shared state and do not change once built.
 */
#include "replay/hsl_colour.h"

#include "common/conversions.h"

#include <QStringList>
#include <cmath>

namespace {

struct HslTables {
    std::array<int32_t, 256> lightness{};
    std::array<float, 256> hueFactor{}; // entry 0 unused
    HslTables()
    {
        for (int v = 0; v < 256; ++v)
            lightness[size_t(v)] = roundHalfEven(double(v) * 100.0 / 255.0);
        for (int d = 1; d < 256; ++d)
            hueFactor[size_t(d)] = 60.0f / float(d);
    }
};

const HslTables &tables()
{
    // Built on the first call and read-only afterwards; C++ makes this initialisation safe between
    // threads.
    static const HslTables t;
    return t;
}

} // namespace

// L is the largest channel's share of 255 and S the channel spread over that largest channel, so
// pure red gives L 100, not 50. Example: r 128, g 255, b 0 gives L 100, S 100 and H = 60 / 255 *
// (0 - 128) + 120 = 89.9, rounded to 90.
HslTriple RGB_To_HSL(uint32_t colour)
{
    const HslTables &t = tables();
    const int32_t r = int32_t(colour & 0xFF);
    const int32_t g = int32_t((colour >> 8) & 0xFF);
    const int32_t b = int32_t((colour >> 16) & 0xFF);
    int32_t max, min;
    if (r > g) {
        max = r;
        min = g;
    } else {
        max = g;
        min = r;
    }
    if (b > max)
        max = b;
    else if (b < min)
        min = b;
    HslTriple out;
    out.L = t.lightness[size_t(max)];
    // Greys leave with H and S 0. Black must leave here too, since its max of 0 would be the
    // divisor for S.
    if (max == min)
        return out;
    out.S = roundHalfEven(double(max - min) * 100.0 / double(max));
    const float k = t.hueFactor[size_t(max - min)];
    float h;
    if (max == r) {
        h = k * float(g - b);
        // Hues between blue and red come out negative and are moved up a turn. Rounding can then
        // give 360, for example for r 255, g 0, b 1.
        if (b > g)
            h += 360.0f;
    } else if (max == g) {
        h = k * float(b - r) + 120.0f;
    } else {
        h = k * float(r - g) + 240.0f;
    }
    out.H = roundHalfEven(double(h));
    return out;
}

TriggerFlags Trigger_Test(const HslTriple &hsl, const TriggerLevels &levels)
{
    TriggerFlags f;
    f.trig_H = levels.hueMin && levels.hueMax && *levels.hueMin < hsl.H && hsl.H < *levels.hueMax;
    f.trig_S = levels.satMin && hsl.S > *levels.satMin;
    f.trig_L = levels.lumMin && hsl.L > *levels.lumMin;
    f.trig_Tot = f.trig_H && f.trig_S && f.trig_L;
    return f;
}

std::optional<int32_t> levelOfText(const QString &text)
{
    bool ok = false;
    const int32_t value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString Trigger_Levels_Text(const TriggerLevelTexts &t)
{
    return QStringList{t.hueMin, t.hueMax, t.lumMin, t.lumMax, t.satMin}.join(QLatin1Char(','));
}

// An empty text still splits into one empty element, so it blanks hueMin and the hue test stops
// passing. Elements after the fifth are ignored.
TriggerLevelTexts Parse_Trigger_Levels(const QString &text, TriggerLevelTexts current)
{
    if (text == QLatin1String("N/A"))
        return current;
    const QStringList parts = text.split(QLatin1Char(','));
    QString *targets[] = {&current.hueMin, &current.hueMax, &current.lumMin, &current.lumMax, &current.satMin};
    for (int i = 0; i < 5 && i < parts.size(); ++i)
        *targets[i] = parts[i];
    return current;
}

TriggerLevels levelsOf(const TriggerLevelTexts &t)
{
    // The order differs from the texts: TriggerLevels takes the saturation minimum before the
    // lightness levels.
    return {levelOfText(t.hueMin), levelOfText(t.hueMax), levelOfText(t.satMin), levelOfText(t.lumMin),
            levelOfText(t.lumMax)};
}
