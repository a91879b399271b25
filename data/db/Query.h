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
    // A list that may be long and is shown in a grid: opening reads its first rows and shows them at
    // once, and the rest arrives in portions while the program waits for the user. Whatever reads
    // the list as a dataset (its count, its last row, a look-up) waits for the rest first.
    bool Streaming = false;
    static constexpr std::size_t FirstRows = 300, PortionRows = 5000;

    void ExecSQL(); // runs the statement; the object stays closed
    // The id the server gave the row the last ExecSQL inserted.
    qint64 LastInsertId() const { return lastInsertId_; }
    // How many rows the last ExecSQL changed.
    qint64 RowsAffected() const { return rowsAffected_; }
    void Open();    // runs the statement and keeps its rows
    void Close();
    bool Active() const { return active_; }
    // The statement last run, as the server got it (text with its values apart).
    const Statement& LastStatement() const { return last_; }

    int RecordCount() const;
    bool IsEmpty() const { return result_.rows.empty(); } // without waiting for the rest of a list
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
    const ResultSet& Result() const;
    // Whether rows of the list are still to come.
    bool RowsPending() const { return pending_; }

    // Model
    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && pending_; }
    void fetchMore(const QModelIndex& parent) override {
        if (!parent.isValid()) ReadPortion();
    }
    // All rows still to come, now (for views that go to the last row).
    Q_INVOKABLE void FetchAll() { ReadAll(); }
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void CurrentRowChanged(int row);

private:
    void SetRow(int row);
    ResultSet Run();
    // The rows still to come: the next portion, or all of them now.
    void ReadPortion();
    void ReadAll() const;
    void Read(std::size_t count);
    void DropPending();
    int Loaded() const { return int(result_.rows.size()); }
    // Tells the views of the rows that have arrived.
    void ShowArrived();

    TConnection* connection_;
    Statement last_;
    ResultSet result_;
    bool active_ = false;
    int row_ = -1;
    bool eof_ = true;
    bool pending_ = false;
    qint64 lastInsertId_ = 0;
    qint64 rowsAffected_ = 0;
    int shown_ = 0;      // the rows the views know of
    unsigned reading_ = 0; // which opening the portions belong to
};
