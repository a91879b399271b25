// The memory a piece of work takes: the process's resident memory, and its peak over the work.
#pragma once

#include <QFile>
#include <QList>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>
#include <unistd.h>

namespace bench {
// The process's resident memory in bytes.
inline std::size_t Resident() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    statm.open(QIODevice::ReadOnly);
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? std::size_t(fields[1].toLongLong()) * std::size_t(::sysconf(_SC_PAGESIZE)) : 0;
}

// The highest resident memory over a piece of work, sampled every millisecond.
class PeakSampler {
public:
    PeakSampler()
        : base_(Resident()), peak_(base_), thread_([this] {
              while (!done_) {
                  const std::size_t now = Resident();
                  if (now > peak_) peak_ = now;
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    ~PeakSampler() { Stop(); }
    std::size_t Stop() {
        if (!done_.exchange(true)) thread_.join();
        const std::size_t now = Resident();
        return std::max<std::size_t>(peak_, now) - base_;
    }
    std::size_t Base() const { return base_; }

private:
    std::size_t base_;
    std::atomic<std::size_t> peak_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

} // namespace bench
