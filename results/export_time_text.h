#pragma once
// Time texts of the exported result files.
#include <QString>
#include <cstdint>
#include <optional>

// A time of day to the second: the plain time text without its leading blank,
// cut before its "," ("9:31:00", "14:05:20", "05:03" in the first hour).
QString timeOfDayToSecond(int32_t msSinceMidnight);

// A header time held as text of digits (ms since local midnight); nullopt when
// it is not a 32-bit whole number.
std::optional<int32_t> parseMillisecondText(const QString &text);

// The header's creation date "yy-mm-dd hh:mm:ss" with a four-digit year.
QString creationDateWithCentury(const QString &creationDate);
