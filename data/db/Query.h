// A query object: a statement, its rows and a current row, read field by field like a dataset
// cursor. It is also the table model that grids and lookup combos show.
#pragma once

#include "data/db/ResultSet.h"
#include "data/db/Statement.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QString>

class TConnection;

// One field of the current row.
class TField {
public:
    TField(const QString& name, const QVariant& value) : name_(name), value_(value) {}
    const QString& FieldName() const { return name_; }
    bool IsNull() const { return value_.isNull(); }
    QString AsString() const { return value_.toString(); }
    // Throws EConvertError when the text is not a whole number (an empty field is 0).
    int AsInteger() const;
    double AsFloat() const;
    QDate AsDate() const;

private:
    QString name_;
    QVariant value_;
};

class TQuery : public QAbstractTableModel {
    Q_OBJECT
public:
    TQuery(const QString& name, TConnection* connection, QObject* parent = nullptr);

    // The statement the object runs next.
    Statement SQL;
    // Opening a statement without rows gives an empty result instead of an error.
    bool SmartOpen = false;

    void ExecSQL(); // runs the statement; the object stays closed
    void Open();    // runs the statement and keeps its rows
    void Close();
    bool Active() const { return active_; }
    // The statement last run, as the server got it (text with its values apart).
    const Statement& LastStatement() const { return last_; }

    int RecordCount() const { return int(result_.rows.size()); }
    int RecNo() const { return row_; } // from 0; -1 when empty
    bool Eof() const { return eof_; }
    void First();
    void Next();
    void Last();
    bool MoveTo(int row);
    // Moves to the first row whose field equals the text (without regard to case); false when none.
    bool Locate(const QString& field, const QString& value);
    // A field of the current row, found without regard to case; throws EDatabaseError when the
    // object is closed or has no such column.
    TField FieldByName(const QString& name) const;
    bool HasField(const QString& name) const;
    const QStringList& Columns() const { return result_.columns; }
    QString Value(int row, int column) const;
    // The rows as they came (the object open), for readers that walk many rows.
    const ResultSet& Result() const { return result_; }

    // Model
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void CurrentRowChanged(int row);

private:
    void SetRow(int row);
    ResultSet Run();

    TConnection* connection_;
    Statement last_;
    ResultSet result_;
    bool active_ = false;
    int row_ = -1;
    bool eof_ = true;
};
