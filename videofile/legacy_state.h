#pragma once
#include "legacy/legacy_formats.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <vector>

namespace videofile {

// One stream of a multi-stream KXV1 recording, as its header describes it.
struct StreamInfo {
    bool active = false;
    bool rotated = false;
    int16_t cameraPos = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int16_t selWidth = 0;
    int16_t selHeight = 0;
};

// What the video file object keeps of an open older DV-based recording.
struct LegacyState {
    bool plainDv = false;
    bool dvContainer = false;
    bool aviDv = false;         // DV frames in an AVI file, found through its index
    int32_t frameLength = 0;    // bytes of the AVI chunk read last
    QByteArray textBuffer;      // the data-stream chunk of the AVI frame read last
    QByteArray fileMemory;      // the whole file, when it was read into memory
    bool inMemory = false;
    int32_t frameSize = 0;
    int32_t dvOffset = 0;
    int16_t streams = 0;
    bool ntsc = false;
    int16_t fps = 0;
    int32_t calculatedFrames = 0;
    int32_t clipLength = 0;
    QString codec;
    legacy::kxv1::Header kxv;
    legacy::sdv::Record sdv;
    QByteArray sdvRecord;
    bool hasModel = false;
    std::vector<uint8_t> group; // the frame or frame group read last
    int64_t framePos = 0;       // 0-based file position of that read
    int32_t frameInStore = 0;
    int16_t lastStream = 0;
    int16_t baseFrame = 0;
    int32_t dvFramesAppended = 0;
    bool fileInitiated = false;
    int32_t lastTimecode = 0;
    StreamInfo streamTable[legacy::kMaxStreams];
    bool posPresent[6] = {};
    bool posActive[6] = {};
    int16_t frontCount = 0;
    bool pos3Active = false;
    // The "SSCD" extra-data block: where it lies in a frame group, once searched.
    std::array<uint8_t, 192> extra{};
    int32_t extraIndex = -1; // -1: no marker found
    bool extraSearched = false;
};

} // namespace videofile
