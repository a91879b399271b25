// Program start: the application object, the windows in their order, the message loop.
#pragma once

#include <QString>

int RunTontora(int argc, char** argv);

// Before the windows: a program folder without its database gets the first-run window. False when
// it was cancelled (the start ends).
bool FirstStart(const QString& programFolder);

class EFolderInUse;
// What a start on a folder another program holds tells, in the program's language.
QString FolderInUseMessage(const EFolderInUse& e);
