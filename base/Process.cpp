/*
 * Runs the registered hooks newest first, then ends the process with _Exit, so no static
 * destructors run. StartOwnExecutable gives the new process this process's id in an environment
 * variable. PredecessorProcess reads that id back, and ProcessIsRunning can poll it.
 */
#include "base/Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <signal.h>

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

namespace {
const char* const predecessorVariable = "TONTORA_PREDECESSOR";
}

bool StartOwnExecutable(const QStringList& more) {
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setWorkingDirectory(QDir::currentPath());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(predecessorVariable), QString::number(QCoreApplication::applicationPid()));
    for (const QString& entry : more)
        environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    process.setProcessEnvironment(environment);
    return process.startDetached();
}

qint64 PredecessorProcess() {
    bool ok = false;
    const qint64 pid = qEnvironmentVariable(predecessorVariable).toLongLong(&ok);
    // A missing or unparsable variable, or one naming this very process, gives 0.
    return ok && pid > 0 && pid != QCoreApplication::applicationPid() ? pid : 0;
}

bool ProcessIsRunning(qint64 pid) {
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0) return false;
    // The third field of /proc/<pid>/stat is the state; Z is a process that has ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process that kill found is counted as running when its stat file cannot be read.
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    // The name in parentheses may hold spaces or ')', so the state is read two characters after
    // the last ')'.
    return close < 0 || close + 2 >= line.size() || line.at(close + 2) != 'Z';
}
