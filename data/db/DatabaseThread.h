// The thread on which every call into the database libraries runs. Callers wait for the result, so
// database work stays synchronous; the thread exists because the embedded server asks for the stack
// bounds of its calling thread at every statement, which on the program's first thread means
// reading /proc/self/maps (about 0.4 ms with the GUI libraries loaded).
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>

class DatabaseThread {
public:
    static DatabaseThread& Instance();
    ~DatabaseThread();

    // Runs the work on the database thread and returns its result (or rethrows its exception).
    template <typename F> auto Run(F&& work) -> std::invoke_result_t<F> {
        using R = std::invoke_result_t<F>;
        // On the thread itself, and once it has ended (at program exit), the work runs here.
        if (std::this_thread::get_id() == thread_.get_id() || ended_) return work();
        std::packaged_task<R()> task(std::forward<F>(work));
        std::future<R> result = task.get_future();
        Post([&task] { task(); });
        return result.get();
    }

private:
    DatabaseThread();
    void Post(std::function<void()> job);
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::atomic<bool> ended_{false};
    std::thread thread_;
};
