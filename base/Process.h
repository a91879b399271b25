// Ending and restarting the running program.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Work that must run before the process ends at once (closing the database).
void AddProcessEndHook(std::function<void()> hook);
// Runs the hooks, then ends the process without unwinding.
[[noreturn]] void EndProcess(int code);
// Starts the program's own executable again, in the current directory; the new program knows
// this one as its predecessor. The environment's further entries ("NAME=VALUE") tell it more.
bool StartOwnExecutable(const QStringList& environment = {});
// The process that started this one with StartOwnExecutable, 0 for none.
qint64 PredecessorProcess();
// Whether the process runs (one that has ended but not been reaped yet does not).
bool ProcessIsRunning(qint64 pid);
