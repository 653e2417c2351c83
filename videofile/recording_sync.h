#pragma once
// Recordings pushed to the disk (fdatasync) by one worker thread, so a power cut loses at most the
// last second of a capture segment and nothing of an ended one. The frame path only duplicates a
// descriptor and queues it; the worker syncs and closes the duplicate, so the caller may close its
// own descriptor at once. The worker finishes what is queued before the program ends.
#include <QString>

#include <cstdint>
#include <functional>

namespace recording_sync {

// While capturing: at most one sync per this many milliseconds of the capture clock.
constexpr int32_t kIntervalMs = 1000;

// Queues a sync of the file behind fd. With onlyWhenIdle nothing is queued while a sync is still
// queued or running (the periodic sync of the frame path never piles up). True when queued.
bool request(int fd, bool onlyWhenIdle = false);
// Queues a sync of the file at path (opened read-only here); false when it cannot be opened.
bool requestPath(const QString &path);
// Waits until every queued sync has been done.
void waitIdle();
// Syncs done, and those that failed, since the program started.
int64_t completed();
int64_t failed();
// The call that syncs a descriptor, fdatasync unless replaced (tests count or slow it); empty restores it.
void setSyncCall(std::function<int(int fd)> call);

} // namespace recording_sync
