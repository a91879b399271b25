// Readable Qt values in test failure messages.
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// GoogleTest calls these PrintTo overloads to print Qt strings in quotes rather than as raw
// objects.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{';
    // Three items print as {"a", "b", "c"}; an empty list prints as {}.
    for (int i = 0; i < list.size(); ++i)
        *out << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
    *out << '}';
}
