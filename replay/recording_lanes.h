#pragma once
// The lane markers and goal line a recording carries, taken into the lane model on opening.
class LaneModel;
class Cls_XML_header;

// Rebuilds the lane collection from the recording's header: as many markers as its lane count
// (at most 16), numbered from its start lane. A position the header does not hold, or holds
// damaged, puts the marker at the default place (20, 30).
void Load_Lanes_from_File(LaneModel &model, const Cls_XML_header &header);

// The recording copy of the goal line: (0,0,0,0), then the header's line when its x1 and y1 are
// both above 0. A damaged line keeps (0,0,0,0).
void Load_Recording_Goalline(LaneModel &model, const Cls_XML_header &header);
