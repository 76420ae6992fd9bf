#include "shell/worker_pool.hpp"

#include <thread>

namespace app_lib::shell {

void WorkerPool::spawn(Task task) {
    bool start_worker = false;
    {
        std::lock_guard guard(lock_);
        queue_.push_back(std::move(task));
        if (idle_ >= queue_.size()) {
            ready_.notify_one();
        } else {
            start_worker = true;
        }
    }
    // Workers live as long as the process; the pool is never torn down while tasks may run.
    if (start_worker) std::thread([this] { work(); }).detach();
}

void WorkerPool::work() {
    std::unique_lock guard(lock_);
    for (;;) {
        ++idle_;
        ready_.wait(guard, [this] { return !queue_.empty(); });
        --idle_;
        Task task = std::move(queue_.front());
        queue_.pop_front();
        guard.unlock();
        task();
        guard.lock();
    }
}

}  // namespace app_lib::shell
