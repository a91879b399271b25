/*
 * Makes a new temporary folder the current directory while the object lives and restores the
 * previous one afterwards; Write puts files into it.
 */
#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

TempProgramFolder::TempProgramFolder() : previous_(QDir::currentPath()) {
    if (!dir_.isValid() || !QDir::setCurrent(dir_.path())) throw std::runtime_error("no temporary folder");
}

TempProgramFolder::~TempProgramFolder() {
    QDir::setCurrent(previous_);
}

void TempProgramFolder::Write(const QString& name, const QByteArray& content) const {
    // Creates any missing parent folders first, so a name with subfolders can be written.
    QDir().mkpath(QFileInfo(File(name)).path());
    QFile file(File(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write test file");
}
