#pragma once
#include <QString>

// The program-wide facts a new recording header records, taken at the moment
// it is built. Tests replace the source to get a fixed header.
struct NewHeaderValues {
    QString currentFileName;
    QString creationDate; // "yy-mm-dd hh:mm:ss"
    QString computerName;
    QString cpuInfo;
    QString cpuBitness;
    QString physMemory;
    QString osBitness;
    QString captureProperty;
    QString actualSample;
    QString manufacturerModel;
    QString phidgetSerial;
    QString programId;
    QString exeName;
    QString progVersion; // "Compiled" or "IDE"
    QString progMajor;
    QString progMinor;
    QString progRevision;
    QString compileDate;
    QString computerUptime;
    QString programUptime;
    QString exeFileDate;
    QString osVersion;
    bool marathonMode = false;
    // Which blocks are built at all.
    bool golfBlock = false;
    bool strivelaBlock = true;
    bool kennoraxBlock = false;
};

// The values as the program holds them now.
NewHeaderValues currentNewHeaderValues();

