#pragma once
#include "legacy/avi_chunks.h"
#include "legacy/avi_headers.h"
#include "legacy/avi_info.h"

#include <vector>

namespace videofile {

// What is known of an open AVI file: its stream information, the positions of its chunks,
// its indexes and its header records. Held by the AVI recording only.
struct AviFileState {
    clsAVIInfo info;
    avi_chunks::Positions positions;
    avi_chunks::Index index;
    std::vector<avi_chunks::OdmlEntry> openDml;
    avi_headers::Headers headers;
};

} // namespace videofile
