#include "base/Desktop.h"

#include <QDesktopServices>

namespace {
std::function<void(const QUrl&)>& Opener() {
    static std::function<void(const QUrl&)> opener = [](const QUrl& target) { QDesktopServices::openUrl(target); };
    return opener;
}
} // namespace

void OpenWithDesktop(const QUrl& target) { Opener()(target); }

std::function<void(const QUrl&)> SetDesktopOpener(std::function<void(const QUrl&)> opener) {
    return std::exchange(Opener(), std::move(opener));
}
