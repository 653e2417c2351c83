/*
 * Keeps the lane markers in order and converts their positions to and from one fixed-width text.
 * Every lookup passes through find, which turns the 1-based index into a vector position; Item
 * throws where find gives null. The text has no separators, so Parse_Lanes_Text finds each number
 * by its offset alone.
 */
#include "lanes/lane_collection.h"

#include "common/conversions.h"
#include "common/kxv_error.h"

#include <optional>

namespace {

constexpr int Group_Length = 8;
constexpr int Part_Length = 4;
constexpr int32_t Missing_X = 20;
constexpr int32_t Missing_Y = 30;

// Kept within four digits: a wider number would shift every later group.
QString padded(int32_t value)
{
    // A value of -5 is written as "0000" and 12345 as "9999".
    return QString::number(qBound(0, value, 9999)).rightJustified(Part_Length, QLatin1Char('0'));
}

// One part of a group; nullopt when it is present but not a number.
std::optional<int32_t> readPart(const QString &text, int from, int32_t missing)
{
    // Past the end of the text mid gives an empty string, which counts as missing, not as bad.
    const QString part = text.mid(from, Part_Length);
    if (part.isEmpty())
        return missing;
    try {
        return cInt32(part);
    } catch (const KxvError &) {
        return std::nullopt;
    }
}

} // namespace

Cls_lane &Lane_collection::Item(int index)
{
    if (Cls_lane *marker = find(index))
        return *marker;
    throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

const Cls_lane &Lane_collection::Item(int index) const
{
    return const_cast<Lane_collection *>(this)->Item(index);
}

// The pointer goes into the vector, so do not keep it across Add or Clear.
Cls_lane *Lane_collection::find(int index)
{
    if (index < 1 || index > Count())
        return nullptr;
    return &m_markers[static_cast<size_t>(index - 1)];
}

const Cls_lane *Lane_collection::find(int index) const
{
    return const_cast<Lane_collection *>(this)->find(index);
}

bool Lane_collection::Add(int32_t x, int32_t y, int16_t laneNumber)
{
    if (Count() >= Max_Markers)
        return false;
    Cls_lane marker;
    marker.Lane_pos_X(x);
    marker.Lane_pos_Y(y);
    marker.Lane_number(laneNumber);
    m_markers.push_back(marker);
    return true;
}

void Lane_collection::Renumber(int16_t first)
{
    // Renumber(0) gives the markers lane numbers 0, 1, 2 while their indexes stay 1, 2, 3.
    for (int i = 0; i < Count(); ++i)
        m_markers[static_cast<size_t>(i)].Lane_number(static_cast<int16_t>(first + i));
}

QString Lanes_Text(const Lane_collection &lanes)
{
    QString text;
    for (int k = 1; k <= lanes.Count(); ++k)
        text += padded(lanes.Item(k).X()) + padded(lanes.Item(k).Y());
    return text;
}

LanesTextParse Parse_Lanes_Text(const QString &text)
{
    LanesTextParse result;
    for (int i = 0; i < Lane_collection::Max_Markers; ++i) {
        // The text "001500200030" gives (15, 20), then (30, 30) with y filled in, then (20, 30)
        // for the other 14.
        const auto x = readPart(text, Group_Length * i, Missing_X);
        const auto y = readPart(text, Group_Length * i + Part_Length, Missing_Y);
        if (x && y) {
            result.positions.append(QPoint(*x, *y));
        } else {
            // One unreadable half discards the other half too; the placeholder keeps later groups
            // at their own index.
            result.positions.append(QPoint(Missing_X, Missing_Y));
            result.badGroups.append(i + 1);
        }
    }
    return result;
}
