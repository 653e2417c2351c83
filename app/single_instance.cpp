#include "app/single_instance.h"

#include <QDir>
#include <QLockFile>

SingleInstance::SingleInstance(const QString &dataFolder)
    : m_path(QDir(dataFolder).filePath(kLockFileName)), m_lock(std::make_unique<QLockFile>(m_path))
{
    // Only a lock whose process is gone counts as stale, however old it is.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryTake()
{
    if (!m_held)
        m_held = m_lock->tryLock(0);
    return m_held;
}

void SingleInstance::release()
{
    if (m_held)
        m_lock->unlock();
    m_held = false;
}
