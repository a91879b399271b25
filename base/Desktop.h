// Opening a file or a web address with the program the desktop keeps for it, never through a
// command line. Tests put their own opener in to see what would be opened.
#pragma once

#include <QUrl>
#include <functional>

using DesktopOpener = std::function<bool(const QUrl&)>;

// False when no program could be started for it.
bool OpenWithDesktop(const QUrl& target);
// Installs an opener; the previous one is returned so that it can be put back.
DesktopOpener SetDesktopOpener(DesktopOpener opener);
