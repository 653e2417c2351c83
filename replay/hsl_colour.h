#pragma once
// Colour to hue, saturation and lightness, and the colour trigger of the boat detection.
// Colours are 0x00BBGGRR.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

struct HslTriple {
    int32_t H = 0; // 0..360 degrees
    int32_t S = 0; // 0..100
    int32_t L = 0; // 0..100
    bool operator==(const HslTriple &) const = default;
};

// Table driven: only the saturation divides.
HslTriple RGB_To_HSL(uint32_t colour);

// The five levels as the settings window's labels show them; a label whose text is no
// number holds no level.
struct TriggerLevels {
    std::optional<int32_t> hueMin;
    std::optional<int32_t> hueMax;
    std::optional<int32_t> satMin;
    std::optional<int32_t> lumMin;
    std::optional<int32_t> lumMax; // shown and stored, never compared
};

struct TriggerFlags {
    bool trig_H = false;
    bool trig_S = false;
    bool trig_L = false;
    bool trig_Tot = false;
};

// hue min < H < hue max, S > sat min, L > lum min, all strict. A missing level never passes,
// so a damaged settings text cannot start a run of false hits.
TriggerFlags Trigger_Test(const HslTriple &hsl, const TriggerLevels &levels);

// A label's caption as a level: a whole number (blanks allowed), else none.
std::optional<int32_t> levelOfText(const QString &text);

// The settings text of key trigger_levels: hue min, hue max, lum min, lum max, sat min,
// each as its label shows it, joined by ",".
struct TriggerLevelTexts {
    QString hueMin = QStringLiteral("40");
    QString hueMax = QStringLiteral("88");
    QString lumMin = QStringLiteral("50");
    QString lumMax = QStringLiteral("123");
    QString satMin = QStringLiteral("40");
    bool operator==(const TriggerLevelTexts &) const = default;
};
QString Trigger_Levels_Text(const TriggerLevelTexts &texts);
// "N/A" keeps every text; otherwise each element present replaces its text, so a short text
// changes only the levels it holds.
TriggerLevelTexts Parse_Trigger_Levels(const QString &text, TriggerLevelTexts current);
TriggerLevels levelsOf(const TriggerLevelTexts &texts);
