// The rows a statement returned, every value as text (or null), with the column names and types.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

struct ResultSet {
    enum class ColumnKind { Text, Integer, Number, Date, DateTime };

    bool hasRows = false; // the statement returns a result set (a SELECT), even an empty one
    QStringList columns;
    std::vector<ColumnKind> kinds;
    std::vector<std::vector<QVariant>> rows; // QString values; a null QVariant is SQL NULL
    qint64 affectedRows = 0;
    qint64 insertId = 0;

    // Index of a column without regard to case; -1 when there is none.
    int ColumnIndex(const QString& name) const;
};
