/*
 * One replaceable function object opens URLs, defaulting to QDesktopServices::openUrl;
 * SetDesktopOpener swaps it and returns the previous one.
 */
#include "base/Desktop.h"

#include <QDesktopServices>

namespace {
DesktopOpener& Opener() {
    static DesktopOpener opener = [](const QUrl& target) { return QDesktopServices::openUrl(target); };
    return opener;
}
} // namespace

bool OpenWithDesktop(const QUrl& target) {
    return Opener()(target);
}

DesktopOpener SetDesktopOpener(DesktopOpener opener) {
    return std::exchange(Opener(), std::move(opener));
}
