#pragma once
// The race result XML file of a course race, built from the shown results.
#include "results/class_strivela_result_xml.h"
#include "results/heat_export_data.h"

// The comment that names the producing program.
QString courseResultComment(const ExporterIdentity &who);

// Builds the whole course document in doc (save path not set, nothing saved).
// Throws KxvError when the last capture time is not a number.
void buildCourseResultDocument(Class_Strivela_result_XML &doc, const HeatExportData &data, const ExporterIdentity &who);
