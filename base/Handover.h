// A request to hand the program folder over: juBackUp, started from the program's menu, asks the
// program to close its database and end so that it can back up or restore the folder, and starts
// the program again afterwards. The request arrives as a signal (SIGUSR1); the given work runs in
// the main thread's event loop.
#pragma once

#include <functional>

void ListenForHandover(std::function<void()> request);
