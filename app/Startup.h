// Program start: the application object, the windows in their order, the message loop.
#pragma once

#include <QString>

int RunTontora(int argc, char** argv);

// Before the windows: a program folder without its database gets the first-run window. False when
// it was cancelled (the start ends).
bool FirstStart(const QString& programFolder);

// An embedded database of an earlier version upgraded by a helper, after a copy of the folder at
// rest; said to the user before, and said when it fails (the folder then stays as it was). True
// when upgraded.
bool UpgradeEmbeddedSite(const QString& programFolder);
// The command that repairs an embedded data folder the server no longer opens.
QString RepairCommand(const QString& programFolder);

class EFolderInUse;
// What a start on a folder another program holds tells, in the program's language.
QString FolderInUseMessage(const EFolderInUse& e);
