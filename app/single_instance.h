#pragma once
// Only one copy of the program works on a data folder at a time: a lock file in the data folder,
// taken before any device, log or window is touched, held until the process ends.
#include <QString>
#include <memory>

class QLockFile;

class SingleInstance {
public:
    explicit SingleInstance(const QString &dataFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this process now holds the lock (a lock left by a process that has ended is taken over).
    bool tryTake();
    bool held() const { return m_held; }
    // Gives the lock back (the process ends right after).
    void release();
    QString lockPath() const { return m_path; }

    static inline const QString kLockFileName = QStringLiteral("Strivela.lock");
    static inline const QString kRefusedText = QStringLiteral("An instance of this program already running...");

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};
