// The language file lang.lcf: texts of every window, of the message table and of the built-in
// strings in another language. At most one is open at a time.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>
#include <vector>

class QObject;
class QWidget;

// Closes any language file open so far and opens this one for the language identifier:
// -1 when it is no usable language file, 0 when it lacks the language, 1 when it is open (its
// built-in strings then answer for the program's own).
int OpenLanguage(const QString& fileName, int languageId);
// The same on a file's bytes.
int OpenLanguageBytes(const QByteArray& bytes, int languageId);
void CloseLanguage();
// Translates the window from the open language file; whether the window's table was found.
bool ApplyLanguage(QWidget* window);

// What the open file holds, for inspection.
struct LanguageColumns {
    int form = -1;   // column of the window tables
    int string = -1; // column of the string tables
};
LanguageColumns OpenLanguageColumns();
// One record of a window table, as it would be applied.
struct LanguageRecord {
    QString path;
    QString text;
};
// The records of a window class's table in application order (last record first), keeping only those
// with a text for the form column; nullopt when the file has no table for the class.
std::optional<std::vector<LanguageRecord>> LanguageRecords(const QString& className);
// The names of the open file's window tables and the numbers of its string tables.
QStringList LanguageWindowTables();
std::vector<int> LanguageStringNumbers();
// The open file's text for a built-in string, or a null text.
QString LanguageString(int id);

// What tools/lcfdump prints for a language file and a language (see there).
QString DumpLanguageFile(const QString& fileName, int languageId);

// Applies one record to the window: false when the component, property or index is not found.
bool ApplyLanguageRecord(QWidget* window, const QString& path, const QString& text);
