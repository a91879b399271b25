// Ending and restarting the running program.
#pragma once

#include <QString>
#include <functional>

// Work that must run before the process ends at once (closing the database).
void AddProcessEndHook(std::function<void()> hook);
// Runs the hooks, then ends the process without unwinding.
[[noreturn]] void EndProcess(int code);
// Starts the program's own executable again, in the current directory.
bool StartOwnExecutable();
