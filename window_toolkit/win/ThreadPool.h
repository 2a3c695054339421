#pragma once

#include <chrono>
#include <functional>

namespace TavlenLauncher {

// Background work on the system thread pool: the folder picker, the waits after
// asking the launcher to close and after the installation, the whole install
// sequence, a caret's blink. Nobody waits for a task and a task has no result.
//
// Each task runs in the multithreaded COM apartment, joined for the task's
// length, so that it may create shell objects whether or not the process joined
// the apartment at start. An exception that leaves a task is written to standard
// output and dropped: nothing on a pool thread could catch it, and letting it
// out would end the process.
class ThreadPool {
public:
    using Task = std::function<void()>;

    // Queues task on a pool thread. False when the pool refused it; the task is
    // then dropped without running.
    static bool Submit(Task task);

    // Runs task on a pool thread once delay has passed. No thread is held while
    // it waits. False when the timer could not be made; the task is then dropped.
    static bool SubmitAfter(std::chrono::milliseconds delay, Task task);
};

} // namespace TavlenLauncher
