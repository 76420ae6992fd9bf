#pragma once
// The async run time of the task commands: worker threads that grow with demand, so a task that waits
// a long time (a browser sign-in) never holds up the others. Tasks are never cancelled.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace app_lib::shell {

class WorkerPool {
public:
    using Task = std::function<void()>;
    WorkerPool();
    // Runs `task` on a worker; starts a new worker when none is idle.
    void spawn(Task task);

private:
    // Shared with the workers, which outlive the pool: they wait on it for the rest of the process.
    struct Queue {
        std::mutex lock;
        std::condition_variable ready;
        std::deque<Task> tasks;
        std::size_t idle = 0;
    };
    static void work(std::shared_ptr<Queue> queue);
    std::shared_ptr<Queue> queue_;
};

}  // namespace app_lib::shell
