#pragma once
#include "lanes/cls_lane.h"

#include <QString>
#include <QVector>
#include <vector>

// The ordered collection of lane markers, indexed from 1. A marker's index is
// its place in the collection; its lane number is separate.
class Lane_collection {
public:
    static constexpr int Max_Markers = 16;

    int Count() const { return static_cast<int>(m_markers.size()); }
    bool isEmpty() const { return m_markers.empty(); }

    // Marker at index 1..Count(); throws KxvError 9 outside that range.
    Cls_lane &Item(int index);
    const Cls_lane &Item(int index) const;
    // Null outside 1..Count().
    Cls_lane *find(int index);
    const Cls_lane *find(int index) const;

    // Adds a marker at the end; false (nothing added) when 16 are held.
    bool Add(int32_t x, int32_t y, int16_t laneNumber);
    void Clear() { m_markers.clear(); }

    // Lane numbers first, first + 1, ... in collection order.
    void Renumber(int16_t first);

private:
    std::vector<Cls_lane> m_markers;
};

// The settings text of the marker positions: "XXXXYYYY" per marker, each
// number zero-padded to at least four digits, nothing between groups.
QString Lanes_Text(const Lane_collection &lanes);

// The 16 marker positions read from a settings text that holds positions.
struct LanesTextParse {
    QVector<QPoint> positions;  // always 16
    QVector<int> badGroups;     // 1-based groups that were not numbers
};
// A group that is missing gets (20, 30), a group cut short is read as far as
// it goes, a group that is not a number gets (20, 30) and is listed as bad.
LanesTextParse Parse_Lanes_Text(const QString &text);
