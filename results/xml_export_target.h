#pragma once
// Where the race result XML export writes. The file is named from the recording's file name
// ("SV_Result_Heat" + the heat number before its first "_"), so heats 7_1 and 7_2 share
// SV_Result_Heat7.xml: a file that holds another heat's results is never replaced silently.
#include <QString>

// True when the file exists and does not hold the results of this heat (no heat element with
// this id, or no readable race result at all).
bool resultFileHoldsOtherHeat(const QString &path, const QString &heatId);

// "SV_Result_Heat" + the Heat ID + ".xml": the name a heat takes when its usual name is taken.
QString xmlFileNameOfHeatId(const QString &heatId);

struct XmlExportTarget {
    QString path;      // empty: nothing is written
    QString refusal;   // why nothing is written (a message for the operator), when path is empty
    bool renamed = false; // the Heat ID's name was taken instead of the usual one
};

// The file the export of this heat writes in folder: the usual name unless it holds another
// heat's results, then the Heat ID's name; when that too holds another heat's results the
// operator is asked before it is replaced.
XmlExportTarget chooseXmlExportTarget(const QString &folder, const QString &recordingPath, const QString &heatId);
