// A statement as fixed SQL text with its values kept apart: each value becomes a "?" in the text and
// reaches the server as a bound parameter, so no value can change what the statement does.
//
//   Statement("UPDATE tyontekijat set nimi=") + Value(name) + " WHERE id=" + Value(id)
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <string_view>
#include <vector>

// A value for a statement; a null QVariant is SQL NULL.
struct Value {
    QVariant value;
    Value(const QString& text) : value(text) {}
    Value(const char* text) : value(QString::fromUtf8(text)) {}
    Value(int number) : value(QString::number(number)) {}
    Value(qint64 number) : value(QString::number(number)) {}
    static Value Null() {
        Value v{QString()};
        v.value = QVariant();
        return v;
    }
};

// A base statement's file: its lines joined with newlines, the last line's newline dropped; empty when
// the file cannot be read.
QString ReadBaseStatement(const QString& fileName);

// A calendar date as statements write it: year, month and day without leading zeros (2024-3-5).
QString SqlDate(const QDate& date);

class Statement {
public:
    Statement() = default;
    Statement(const QString& text) : text_(text) {}
    Statement(const char* text) : text_(QString::fromUtf8(text)) {}

    Statement& operator+=(const QString& text) { return text_ += text, *this; }
    Statement& operator+=(const char* text) { return text_ += QString::fromUtf8(text), *this; }
    Statement& operator+=(const Value& value) {
        text_ += u'?';
        values_.push_back(value.value);
        return *this;
    }
    Statement& operator+=(const Statement& other) {
        text_ += other.text_;
        values_.insert(values_.end(), other.values_.begin(), other.values_.end());
        return *this;
    }
    template <typename T> friend Statement operator+(Statement s, const T& piece) { return s += piece, s; }

    const QString& Text() const { return text_; }
    // How the server may join the tables of this statement (its join_cache_level, where the server
    // has one; 0: its default). Hash joins read a large table once instead of once per row.
    Statement& WithJoinCacheLevel(int level) { return joinCacheLevel_ = level, *this; }
    int JoinCacheLevel() const { return joinCacheLevel_; }
    const std::vector<QVariant>& Values() const { return values_; }
    bool IsEmpty() const { return text_.isEmpty(); }
    // The statement as lines, the way a base statement and its clause are kept.
    Statement WithLinePrefix(const QString& text) const {
        Statement s(text.isEmpty() ? text_ : text + u'\n' + text_);
        s.values_ = values_;
        return s;
    }

private:
    QString text_;
    std::vector<QVariant> values_;
    int joinCacheLevel_ = 0;
};

// " IN (?,?,…)" over the ids, for a condition on a column.
Statement InList(const std::vector<int>& ids);
// A day as the server returns a DATE or DATETIME ("2027-06-01", "2027-06-01 10:00:00").
QDate DateOf(const QString& text);
// The same from a cell's bytes as the server gives a DATE (YYYY-MM-DD), without making a string.
QDate DateOf(std::string_view text);
