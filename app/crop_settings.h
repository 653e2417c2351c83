#pragma once
// Crop sizes as the settings keep them ("440*1080": width, "*", height) and what a crop means
// for the camera: a height above 1080 means the camera is mounted turned by 90 degrees.
#include "common/globals.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace crop_settings {

// Captions of the preset crop options 0..6; option 7 is the custom crop.
const QStringList &presetCaptions();
constexpr int kCustomIndex = 7;
constexpr int kDefaultIndex = 2;
inline const QString kDefaultCustomCrop = QStringLiteral("440*1080");

// "W*H" with W and H whole numbers from 1 to 32767 (blanks around the numbers are allowed);
// further "*" parts are ignored.
std::optional<SizeWH> parseCropText(const QString &text);

struct AppliedCrop {
    bool rotated = false;  // the camera is turned: capture crop is H by W
    SizeWH captureCrop;    // of the 1920 by 1080 camera picture
    SizeWH imageSize;      // as pictures are shown: W by H
};
AppliedCrop applyCrop(SizeWH crop);

// A crop index as saved; nullopt when it is not a whole number from 0 to 7.
std::optional<int> parseCropIndex(const QString &text);

// "Enter custom crop": asks for a new custom crop with the current one proposed. The text to store
// ("W*H"), or nullopt when the operator cancelled or typed something else (told so).
std::optional<QString> askCustomCrop(const QString &current);

} // namespace crop_settings
