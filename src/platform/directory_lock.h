#pragma once
#include <functional>

namespace platform {

// One run at a time in a working directory: an exclusive lock (flock) on the
// current directory itself, held until the process ends. The kernel drops it
// when the process dies, however it dies, so a killed run never leaves a stale
// lock; and no file is made for it.
//
// Takes the lock. While another process holds it, calls `waiting` once and
// waits until the lock is free, acting on each break request (CheckBreak) as it
// comes, so that the break hook can end the wait. A failure goes to the I/O
// failure hook.
void LockCurrentDirectory(const std::function<void()>& waiting);

}  // namespace platform
