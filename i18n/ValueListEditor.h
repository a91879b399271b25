// A two-column list of "key=value" lines; the message table's control.
#pragma once

#include <QStringList>
#include <QTableWidget>

class TValueListEditor : public QTableWidget {
    Q_OBJECT
public:
    explicit TValueListEditor(QWidget* parent = nullptr);

    const QStringList& Strings() const { return strings_; }
    void SetStrings(const QStringList& lines);
    // Replaces line n when it exists and differs; false otherwise.
    bool SetLine(int n, const QString& line);

private:
    void ShowLine(int n);
    QStringList strings_;
};
