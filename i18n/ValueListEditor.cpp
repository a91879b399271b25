/*
 * Shows "key=value" lines in two columns while keeping the lines themselves in strings_.
 * SetStrings and SetLine change strings_ first and then rebuild the affected rows through
 * ShowLine.
 */
#include "i18n/ValueListEditor.h"

#include <QHeaderView>

TValueListEditor::TValueListEditor(QWidget* parent) : QTableWidget(0, 2, parent) {
    setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
    verticalHeader()->hide();
}

void TValueListEditor::SetStrings(const QStringList& lines) {
    strings_ = lines;
    setRowCount(int(strings_.size()));
    for (int n = 0; n < strings_.size(); ++n)
        ShowLine(n);
}

bool TValueListEditor::SetLine(int n, const QString& line) {
    if (n < 0 || n >= strings_.size() || strings_[n] == line) return false;
    strings_[n] = line;
    ShowLine(n);
    return true;
}

// Splits at the first '='. A line without one shows an empty key and the whole line as value;
// "a=b=c" shows "a" and "b=c".
void TValueListEditor::ShowLine(int n) {
    const QString& line = strings_[n];
    const int eq = line.indexOf(u'=');
    setItem(n, 0, new QTableWidgetItem(eq < 0 ? QString() : line.left(eq)));
    setItem(n, 1, new QTableWidgetItem(eq < 0 ? line : line.mid(eq + 1)));
}
