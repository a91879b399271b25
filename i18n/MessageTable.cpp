/*
 * Keeps a pointer to the current table and answers keys from it, or with the key itself while none
 * is set.
 */
#include "i18n/MessageTable.h"

namespace {
const QStringList* activeTable = nullptr;
}

QString LookUpMessage(const QStringList& lines, const QString& key) {
    for (const QString& line : lines) {
        const int eq = line.indexOf(u'=');
        // A line without "=" has an empty key.
        const QStringView name = eq < 0 ? QStringView() : QStringView(line).left(eq);
        if (name.compare(key, Qt::CaseInsensitive) != 0) continue;
        const QString text = eq < 0 ? QString() : line.mid(eq + 1);
        // The first matching line wins even with an empty text: for "Save=" then "save=Keep", key
        // SAVE returns SAVE.
        return text.isEmpty() ? key : text;
    }
    return key;
}

void SetMessageTable(const QStringList* lines) {
    activeTable = lines;
}

QString Translate(const QString& key) {
    return activeTable ? LookUpMessage(*activeTable, key) : key;
}
