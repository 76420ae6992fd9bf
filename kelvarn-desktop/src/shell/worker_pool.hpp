#pragma once
// The async run time of the task commands: worker threads that grow with demand, so a task that waits
// a long time (a browser sign-in) never holds up the others. Tasks are never cancelled.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace app_lib::shell {

class WorkerPool {
public:
    using Task = std::function<void()>;
    // Runs `task` on a worker; starts a new worker when none is idle.
    void spawn(Task task);

private:
    void work();
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<Task> queue_;
    std::size_t idle_ = 0;
};

}  // namespace app_lib::shell
