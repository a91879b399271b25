// Opening a file or a web address with the program the desktop keeps for it, never through a
// command line. Tests put their own opener in to see what would be opened.
#pragma once

#include <QUrl>
#include <functional>

void OpenWithDesktop(const QUrl& target);
// Installs an opener; the previous one is returned so that it can be put back.
std::function<void(const QUrl&)> SetDesktopOpener(std::function<void(const QUrl&)> opener);
