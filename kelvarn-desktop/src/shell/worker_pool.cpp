/*
 * Runs queued tasks on detached threads that share one Queue, whose lock guards the task list and
 * the counters. Spawning either wakes an idle worker, starts a new one or leaves the task queued.
 */
#include "shell/worker_pool.hpp"

#include <algorithm>
#include <thread>

namespace app_lib::shell {

WorkerPool::WorkerPool(std::size_t max_workers) : queue_(std::make_shared<Queue>()) {
    queue_->max_workers = std::max<std::size_t>(max_workers, 1);
}

void WorkerPool::spawn(Task task) {
    bool start_worker = false;
    {
        std::lock_guard guard(queue_->lock);
        queue_->tasks.push_back(std::move(task));
        // The size already counts the new task: with one idle worker and an earlier task still
        // queued, 1 >= 2 fails, so a second worker is started.
        if (queue_->idle >= queue_->tasks.size()) {
            queue_->ready.notify_one();
        } else if (queue_->workers < queue_->max_workers) {
            ++queue_->workers;
            start_worker = true;
        }  // else the task waits for the first worker that finishes
    }
    if (start_worker) std::thread(work, queue_).detach();
}

void WorkerPool::work(std::shared_ptr<Queue> queue) {
    std::unique_lock guard(queue->lock);
    for (;;) {
        ++queue->idle;
        queue->ready.wait(guard, [&] { return !queue->tasks.empty(); });
        --queue->idle;
        Task task = std::move(queue->tasks.front());
        queue->tasks.pop_front();
        guard.unlock();
        // Runs unlocked, so a task may itself call spawn.
        task();
        task = nullptr;  // release what the task held before waiting again
        guard.lock();
    }
}

}  // namespace app_lib::shell
