/*
 * Decodes recording date, camera settings and time code from the start of a DV frame and gives
 * them out as numbers and texts. DV_Header_Parse comes first: it resets the one shared g_values
 * and fills it, and the DV_ getters read from there, so each parse replaces the answers for the
 * frame before. The values are shared without a lock. CVideobuff is separate from this and owns a
 * buffer for one frame.
 */
#include "legacy/dv_timecode.h"

#include "common/conversions.h"
#include "common/error_trap.h"

#include <QLocale>
#include <cmath>
#include <cstring>

namespace DV_Timecode_module {
namespace {

// The defaults are what the getters see when a frame lacks the matching pack.
struct Values {
    int16_t fieldRate = 0;
    int16_t wide = 0;
    int16_t day = 0, month = 0, year = 0;
    int16_t recSeconds = 0, recMinutes = 0, recHours = 0;
    QString aeMode, wbMode, wb;
    int16_t gain = 0;
    double iris = 0;
    int16_t focal = 0, zoom = 0;
    float shutter = 0;
    int16_t tcFrames = 0;
    int32_t tcSeconds = 0, tcMinutes = 0, tcHours = 0;
    bool tcTaken = false;
};

Values g_values;

void parseHeader(const uint8_t *frame, int available);

// Two decimal digits, one in each half of the byte; the mask drops flag bits kept beside the tens.
// With mask 0x70 both 0x59 and 0xD9 give 59.
int bcd(uint8_t byte, uint8_t tensMask)
{
    return ((byte & tensMask) >> 4) * 10 + (byte & 0x0F);
}

// Up to 15 significant digits, with the decimal sign of the system's locale.
QString plainNumber(double v)
{
    return QLocale::system().toString(v, 'g', 15);
}

QString aeModeText(int v)
{
    switch (v) {
    case 0: return QStringLiteral("Fully automatic");
    case 1: return QStringLiteral("Gain priority");
    case 2: return QStringLiteral("Shutter priority");
    case 3: return QStringLiteral("Iris priority");
    case 4: return QStringLiteral("Manual");
    default: return QStringLiteral("No information");
    }
}

QString wbModeText(int v)
{
    switch (v) {
    case 0: return QStringLiteral("auto");
    case 1: return QStringLiteral("Hold");
    case 2: return QStringLiteral("One Push");
    case 3: return QStringLiteral("Preset");
    case 7: return QStringLiteral("No Information");
    default: return QStringLiteral("Invalid");
    }
}

QString wbText(int v)
{
    static const char *const names[] = {"Candle",    "Incandescent lamp", "Incandescent lamp (low temperature)",
                                        "Incandescent lamp (high temperature)", "Sunlight", "Cloudiness", "Others"};
    return v < 7 ? QString::fromLatin1(names[v]) : QStringLiteral("No information");
}

// A pack is five bytes: its kind in p[0], then four data bytes. When a kind occurs again, the
// later pack overwrites the earlier one.
void decodeVaux(const uint8_t *p)
{
    Values &v = g_values;
    switch (p[0]) {
    case 0x60: v.fieldRate = (p[3] & 0x20) ? 50 : 60; break;
    case 0x61: v.wide = int16_t(p[2] & 5); break;
    case 0x62: {
        v.day = int16_t(bcd(p[2], 0x30));
        v.month = int16_t(bcd(p[3], 0x10));
        const int y = bcd(p[4], 0xF0);
        // Two-digit years split at 40: 39 means 2039, 40 means 1940.
        v.year = int16_t(y < 40 ? 2000 + y : 1900 + y);
        break;
    }
    case 0x63:
        v.recSeconds = int16_t(bcd(p[2], 0x70));
        v.recMinutes = int16_t(bcd(p[3], 0x70));
        v.recHours = int16_t(bcd(p[4], 0x30));
        break;
    case 0x70: {
        v.aeMode = aeModeText(p[2] >> 4);
        v.gain = int16_t(p[2] & 0x0F);
        // Each 8 steps double the value: 16 gives 4, 20 gives 5.7.
        const int n = p[1] & 0x3F;
        // Kept to one decimal, as the camera menus show it.
        v.iris = std::round(std::pow(2.0, n / 8.0) * 10.0) / 10.0;
        v.wbMode = wbModeText(p[3] >> 5);
        v.wb = wbText(p[3] & 0x1F);
        break;
    }
    case 0x71:
        // 0xFF means no value here, so one from an earlier pack is kept.
        if (p[3] != 0xFF)
            v.focal = p[3];
        if (p[4] != 0xFF)
            v.zoom = int16_t((p[4] & 0x70) >> 4);
        break;
    case 0x7F: {
        // A 15-bit number, low byte first: 0x2C and 0x01 make 300, and 15000 / 300 gives a shutter
        // of 1/50.
        const int s = (p[4] & 0x7F) * 256 + p[3];
        // A stored value of 0 means the camera gave none: unknown, not a division fault.
        v.shutter = s == 0 ? 0.0f : float(roundHalfEven(15000.0 / s));
        break;
    }
    default: break;
    }
}

void decodeTimecode(const uint8_t *p)
{
    Values &v = g_values;
    v.tcFrames = int16_t(bcd(p[1], 0x30));
    v.tcSeconds = bcd(p[2], 0x70);
    v.tcMinutes = bcd(p[3], 0x70);
    v.tcHours = bcd(p[4], 0x30);
    // Keeps the first time code found; the later copies in the frame are then passed over.
    v.tcTaken = true;
}

// Filler bytes of 0xFF decode to 45 hours and are refused here. The frame number is not tested.
bool timecodeValid()
{
    return g_values.tcHours <= 24 && g_values.tcMinutes <= 59 && g_values.tcSeconds <= 59;
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

void DV_Header_Parse(const uint8_t *frame, int available)
{
    // Reset before the check, so a null or empty frame also forgets the previous one.
    g_values = Values{};
    if (!frame || available <= 0)
        return;
    // An error ends the parse: what was decoded before it stays.
    Run_Trapped(QStringLiteral("DV_Header_Parse of Module Timecode_module"), [&] { parseHeader(frame, available); });
}

namespace {
void parseHeader(const uint8_t *frame, int available)
{
    uint8_t h[kHeaderBytes] = {};
    // Copies no more than the caller has, so a short frame is not read past its end.
    std::memcpy(h, frame, size_t(std::min(available, kHeaderBytes)));
    const int limit = std::min(available, kHeaderBytes);
    for (int b = 1; b <= 3; ++b)
        for (int p = 1; p <= 15; ++p) {
            // Three 80-byte blocks from offset 240, each with a 3-byte header and 15 packs. The
            // first pack is at 243, the last at 240 + 160 + 3 + 70 = 473.
            const int at = 240 + 80 * (b - 1) + 3 + 5 * (p - 1);
            // Packs not wholly inside the given bytes are skipped, so the zero filling is never
            // decoded.
            if (at + 5 <= limit)
                decodeVaux(h + at);
        }
    for (int b = 1; b <= 2; ++b)
        for (int s = 1; s <= 6; ++s) {
            // Two blocks at 80 and 160 with six 8-byte entries each; the pack starts 3 bytes into
            // its entry. The first is at 86, the last at 206.
            const int at = 80 * b + 3 + 8 * (s - 1) + 3;
            if (at + 5 <= limit && h[at] == 0x13 && !g_values.tcTaken)
                decodeTimecode(h + at);
        }
}
} // namespace

int16_t DV_Field_Rate() { return g_values.fieldRate; }
bool DV_Wide_Screen() { return g_values.wide != 0; }

QString DV_Rec_DateTime_Text()
{
    const Values &v = g_values;
    return QString::number(v.year) + QLatin1Char('-') + twoDigits(v.month) + QLatin1Char('-') + twoDigits(v.day) +
           QLatin1Char(' ') + twoDigits(v.recHours) + QLatin1Char(':') + twoDigits(v.recMinutes) + QLatin1Char(':') +
           twoDigits(v.recSeconds);
}

int16_t DV_Rec_Hours() { return g_values.recHours; }
int16_t DV_Rec_Minutes() { return g_values.recMinutes; }

QString DV_Timecode_Text()
{
    if (!timecodeValid())
        return QStringLiteral("No information");
    const Values &v = g_values;
    return twoDigits(v.tcHours) + QLatin1Char(':') + twoDigits(v.tcMinutes) + QLatin1Char(':') +
           twoDigits(v.tcSeconds) + QStringLiteral(" frame: ") + QString::number(v.tcFrames);
}

// Counts 25 frames to the second: 01:00:10 with frame 5 gives 3610 * 25 + 5 = 90255. An invalid
// time code gives 0, the same as the very first frame.
int32_t DV_Timecode_Frame_Count()
{
    if (!timecodeValid())
        return 0;
    const Values &v = g_values;
    return (v.tcHours * 3600 + v.tcMinutes * 60 + v.tcSeconds) * 25 + v.tcFrames;
}

float DV_Shutter() { return g_values.shutter; }
QString DV_Shutter_Text() { return QStringLiteral("1/") + plainNumber(g_values.shutter); }

QString DV_WB_Text()
{
    return QStringLiteral("Wb mode = ") + g_values.wbMode + QStringLiteral(" ,Wb = ") + g_values.wb;
}

QString DV_Iris_Text() { return plainNumber(g_values.iris); }
QString DV_AE_Mode_Text() { return g_values.aeMode; }
QString DV_Gain_Text() { return QString::number(g_values.gain); }

QString DV_Camera2_Value1()
{
    // 0 is the default when no pack gave a value, so it shows as missing.
    return g_values.focal <= 0 ? QStringLiteral("No info") : QString::number(g_values.focal);
}

QString DV_Camera2_Value2()
{
    return g_values.zoom <= 0 ? QStringLiteral("No info") : QString::number(g_values.zoom);
}

} // namespace DV_Timecode_module

// The trailing parentheses zero the buffer, so Buffer_valid is false until a frame is filled in.
CVideobuff::CVideobuff() : m_Data(new uint8_t[kFrameBytes]()) {}
CVideobuff::~CVideobuff() { delete[] m_Data; }

// The source must have kFrameBytes readable bytes; there is no check for null or length.
void CVideobuff::FillData(const uint8_t *source) { std::memcpy(m_Data, source, kFrameBytes); }
// The fill byte 23 is 0x17, not the 0x1F that Buffer_valid looks for, so this also marks the
// buffer as holding no frame.
void CVideobuff::FillBuffer() { std::memset(m_Data, 23, kFrameBytes); }
bool CVideobuff::Buffer_valid() const { return m_Data[0] == 0x1F; }
// The target must have room for kFrameBytes.
void CVideobuff::GetData(uint8_t *target) const { std::memcpy(target, m_Data, kFrameBytes); }
