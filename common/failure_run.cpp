#include "common/failure_run.h"

bool FailureRun::failed(const QString &path)
{
    if (m_told && path == m_path)
        return false;
    // Marked before the caller's message box, whose event loop may bring further writes.
    m_told = true;
    m_path = path;
    return true;
}

void FailureRun::succeeded() { m_told = false; }
