// The standard texts the program shows by itself (dialog buttons and titles), by number, so that a
// language file can replace them.
#pragma once

#include <QString>
#include <functional>
#include <vector>

enum BuiltInStringId : int {
    SMsgDlgOK = 65490,
    SMsgDlgCancel = 65491,
    SMsgDlgYes = 65492,
    SMsgDlgNo = 65493,
    SMsgDlgInformation = 65494,
    SMsgDlgError = 65495,
    SMsgDlgConfirm = 65496,
    SMsgDlgWarning = 65497,
    SPrintDialogTitle = 65498,
    SOpenDialogTitle = 65499,
    SSaveDialogTitle = 65500,
    SSelectFolderTitle = 65501,
    SColorDialogTitle = 65502,
};

// The program's own text of a built-in string; empty for an unknown number.
QString DefaultBuiltInString(int id);
// The text in force: the language file's when it has one, else the program's own.
QString BuiltInString(int id);
// Installed while a language file is open; it answers a null text when it has none.
void SetBuiltInStringSource(std::function<QString(int id)> source);
// The numbers of every built-in string, ascending.
const std::vector<int>& BuiltInStringIds();
