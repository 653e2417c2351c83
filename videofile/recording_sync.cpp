/*
 * Passes descriptors through a mutex-guarded queue to one background thread that syncs them in
 * order of arrival. Requests add a duplicate and wake the thread, which syncs with the mutex
 * released and then updates the counters. Waiting callers sleep until the queue is empty and no
 * sync is running. The free functions all share one static Worker.
 */
#include "videofile/recording_sync.h"

#include <QFile>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace recording_sync {

namespace {

class Worker {
public:
    // Setting m_stop does not discard work: run() returns only once the queue is empty, so the
    // join waits for the remaining syncs. The thread is not joinable if nothing was ever queued.
    ~Worker()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    bool enqueue(int fd, bool onlyWhenIdle)
    {
        if (fd < 0)
            return false;
        const std::lock_guard lock(m_mutex);
        if (onlyWhenIdle && (m_busy || !m_queue.empty()))
            return false;
        // Duplicated only after the idle test, so a refused request leaves no descriptor to close.
        const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (copy < 0)
            return false;
        m_queue.push_back(copy);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_wake.notify_one();
        return true;
    }

    void waitIdle()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
    }

    int64_t completed()
    {
        const std::lock_guard lock(m_mutex);
        return m_completed;
    }
    int64_t failed()
    {
        const std::lock_guard lock(m_mutex);
        return m_failed;
    }
    void setCall(std::function<int(int)> call)
    {
        const std::lock_guard lock(m_mutex);
        m_call = std::move(call);
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                return; // stopping, and nothing left to sync
            const int fd = m_queue.front();
            m_queue.pop_front();
            // Set before the mutex is released; otherwise waitIdle() could see an empty queue and
            // return during the last sync.
            m_busy = true;
            // Copied under the mutex, so setCall() can replace m_call while a sync runs; that sync
            // keeps the old call.
            const std::function<int(int)> call = m_call;
            lock.unlock();
            const int rc = call ? call(fd) : ::fdatasync(fd);
            ::close(fd);
            lock.lock();
            m_busy = false;
            // Failures count here too: three syncs with one failure give completed 3, failed 1.
            ++m_completed;
            if (rc != 0)
                ++m_failed;
            m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<int> m_queue;
    std::thread m_thread;
    std::function<int(int)> m_call;
    bool m_busy = false;
    bool m_stop = false;
    int64_t m_completed = 0;
    int64_t m_failed = 0;
};

Worker &worker()
{
    static Worker w;
    return w;
}

} // namespace

bool request(int fd, bool onlyWhenIdle)
{
    return worker().enqueue(fd, onlyWhenIdle);
}

bool requestPath(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool queued = worker().enqueue(fd, false);
    ::close(fd);
    return queued;
}

void waitIdle()
{
    worker().waitIdle();
}

int64_t completed()
{
    return worker().completed();
}

int64_t failed()
{
    return worker().failed();
}

void setSyncCall(std::function<int(int fd)> call)
{
    worker().setCall(std::move(call));
}

} // namespace recording_sync
