#include "base/Handover.h"

#include <QSocketNotifier>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {
int wakeUp[2] = {-1, -1};

std::function<void()>& Request() {
    static std::function<void()> request;
    return request;
}

// Only a write is safe inside a signal handler: the event loop reads it.
void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    (void)!::write(wakeUp[1], &byte, 1);
    errno = saved;
}
} // namespace

void ListenForHandover(std::function<void()> request) {
    Request() = std::move(request);
    if (wakeUp[0] >= 0) return;
    if (::pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(wakeUp[0], QSocketNotifier::Read); // lives as long as the program
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char bytes[16];
        while (::read(wakeUp[0], bytes, sizeof bytes) > 0) {
        }
        if (Request()) Request()();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGUSR1, &action, nullptr);
    // Ended from outside (the desktop's logout or shutdown, a terminal's Ctrl+C, kill): the program
    // ends as when the folder is handed over, its database closed, never cut off mid-write.
    for (int ending : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(ending, &action, nullptr);
}
