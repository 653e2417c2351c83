#pragma once
// A failure that repeats at every write (a folder gone, a full disk) is told once: the first
// failure of a run is told, those after it are not, until a write succeeds again. A failure on
// another path starts a run of its own.
#include <QString>

class FailureRun {
public:
    // Notes a failed write to path; true when the operator is to be told of it.
    bool failed(const QString &path);
    // Notes a write that succeeded: the next failure is told again.
    void succeeded();

private:
    bool m_told = false;
    QString m_path;
};
