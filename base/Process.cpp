#include "base/Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
std::vector<std::function<void()>>& Hooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
} // namespace

void AddProcessEndHook(std::function<void()> hook) {
    Hooks().push_back(std::move(hook));
}

void EndProcess(int code) {
    // Last registered first, like destructors.
    for (auto it = Hooks().rbegin(); it != Hooks().rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
        }
    }
    std::fflush(nullptr);
    std::_Exit(code);
}

bool StartOwnExecutable() {
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), {}, QDir::currentPath());
}
