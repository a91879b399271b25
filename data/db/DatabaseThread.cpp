/*
 * Runs posted jobs one at a time, in queue order, on a single worker thread made on first use of
 * Instance; Loop takes each job under the mutex and runs it outside the lock, so Post never waits
 * for a running job.
 */
#include "data/db/DatabaseThread.h"

DatabaseThread& DatabaseThread::Instance() {
    static DatabaseThread thread;
    return thread;
}

DatabaseThread::DatabaseThread() : thread_([this] { Loop(); }) {}

DatabaseThread::~DatabaseThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    ended_ = true;
}

void DatabaseThread::Post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void DatabaseThread::Loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            // With stop_ set, jobs still queued run first; the loop returns only once the queue is
            // empty.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}
