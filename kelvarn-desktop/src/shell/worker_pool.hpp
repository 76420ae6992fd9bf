#pragma once
// The async run time of the task commands: worker threads that grow with demand, so a task that waits
// a long time (a browser sign-in) never holds up the others, up to a bound, beyond which tasks wait in
// order for a worker. Tasks are never cancelled.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace app_lib::shell {

class WorkerPool {
public:
    using Task = std::function<void()>;
    // A page calls a handful of tasks at a time; a flood of calls must not become a flood of threads.
    static constexpr std::size_t kMaxWorkers = 32;
    explicit WorkerPool(std::size_t max_workers = kMaxWorkers);
    // Runs `task` on a worker; starts a new worker when none is idle and the bound allows.
    void spawn(Task task);

private:
    // Shared with the workers, which outlive the pool: they wait on it for the rest of the process.
    struct Queue {
        std::mutex lock;
        std::condition_variable ready;
        std::deque<Task> tasks;
        std::size_t idle = 0;
        std::size_t workers = 0;
        std::size_t max_workers;
    };
    static void work(std::shared_ptr<Queue> queue);
    std::shared_ptr<Queue> queue_;
};

}  // namespace app_lib::shell
