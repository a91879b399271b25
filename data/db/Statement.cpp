/*
 * Helpers around Statement: dates written as the server's date text, base statements read from
 * files, IN lists of bound ids, and dates parsed back from the server's text.
 */
#include "data/db/Statement.h"

#include <QFile>

QString SqlDate(const QDate& date) {
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString ReadBaseStatement(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines.join(u'\n');
}

// An empty list gives " IN ()".
Statement InList(const std::vector<int>& ids) {
    Statement s(" IN (");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i) s += ",";
        s += Value(ids[i]);
    }
    return s + ")";
}

QDate DateOf(std::string_view text) {
    // Text under ten bytes gives an invalid date; bytes 4 and 7 are taken as separators and
    // skipped.
    if (text.size() < 10) return {};
    auto number = [&](std::size_t from, std::size_t n) {
        int v = 0;
        for (std::size_t i = from; i < from + n; ++i)
            v = v * 10 + (text[i] - '0');
        return v;
    };
    return QDate(number(0, 4), number(5, 2), number(8, 2));
}

QDate DateOf(const QString& text) {
    return QDate::fromString(text.left(10), Qt::ISODate);
}
