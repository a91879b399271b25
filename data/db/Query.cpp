/*
 * Implements TQuery, a dataset-style cursor over a statement's rows that is also a Qt table model.
 * Open runs SQL at once, or, when Streaming, reads FirstRows now and the rest in PortionRows
 * chunks. Those chunks come from a zero-interval timer or the view's fetchMore, or all at once
 * when a reader needs the full count. ShowArrived tells the views of each new batch. reading_
 * numbers each opening so that a timer from an earlier one stops. DropPending discards the
 * connection's remaining rows when the query closes or reopens.
 */
#include "data/db/Query.h"

#include "base/Exceptions.h"
#include "data/db/Connection.h"

#include <QPointer>
#include <QTimer>

// Blank text is 0 rather than an error; any other text must parse whole, so "12abc" throws.
int TField::AsInteger() const {
    const QString text = AsString().trimmed();
    if (text.isEmpty()) return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

double TField::AsFloat() const {
    const QString text = AsString().trimmed();
    if (text.isEmpty()) return 0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

// Only the first ten characters are read, so a date-time text gives its date; unreadable text
// gives an invalid QDate.
QDate TField::AsDate() const {
    return QDate::fromString(AsString().left(10), Qt::ISODate);
}

TQuery::TQuery(const QString& name, TConnection* connection, QObject* parent)
    : QAbstractTableModel(parent), connection_(connection) {
    setObjectName(name);
}

// Closing first drops any rows still pending from an earlier opening before the connection runs
// another statement.
ResultSet TQuery::Run() {
    Close();
    last_ = SQL;
    return connection_->Execute(SQL);
}

int TQuery::RecordCount() const {
    ReadAll();
    return int(result_.rows.size());
}

const ResultSet& TQuery::Result() const {
    ReadAll();
    return result_;
}

void TQuery::ReadAll() const {
    // The views hear of the rest once.
    const_cast<TQuery*>(this)->Read(SIZE_MAX);
}

void TQuery::ReadPortion() { Read(PortionRows); }

void TQuery::Read(std::size_t count) {
    if (!pending_) return;
    if (!connection_->RowsPending()) {
        pending_ = false; // another statement dropped them
        return;
    }
    try {
        pending_ = connection_->FetchMore(result_.rows, count);
    } catch (...) {
        pending_ = false;
        ShowArrived();
        throw;
    }
    ShowArrived();
}

void TQuery::ShowArrived() {
    const int arrived = int(result_.rows.size());
    // Only growth is announced, and shown_ changes inside the insert bracket so that rowCount
    // agrees with the notification.
    if (arrived <= shown_) return;
    beginInsertRows(QModelIndex(), shown_, arrived - 1);
    shown_ = arrived;
    endInsertRows();
}

void TQuery::ExecSQL() {
    const ResultSet r = Run();
    lastInsertId_ = r.insertId;
    rowsAffected_ = r.affectedRows;
}

void TQuery::Open() {
    ResultSet result;
    if (Streaming) {
        DropPending(); // this list's own remaining rows are of no use now
        last_ = SQL;
        // The QPointer makes the callback do nothing once this object is destroyed.
        result = connection_->ExecuteOpen(SQL, FirstRows, [self = QPointer<TQuery>(this)] {
            if (self) self->ReadAll();
        });
    } else {
        result = Run();
    }
    // Without rows and without SmartOpen, the connection's pending rows are dropped before the
    // error.
    if (!result.hasRows && !SmartOpen) {
        connection_->DropPending();
        throw EDatabaseError(QStringLiteral("Can not open a Resultset"));
    }
    beginResetModel();
    result_ = std::move(result);
    active_ = true;
    shown_ = int(result_.rows.size());
    // pending_ is set inside the model reset, so views start with the first rows and learn of the
    // rest through ShowArrived.
    pending_ = Streaming && connection_->RowsPending();
    if (pending_) {
        // The rest arrives in portions, each when the program has nothing else to do.
        const unsigned reading = ++reading_;
        auto* portions = new QTimer(this);
        connect(portions, &QTimer::timeout, this, [this, portions, reading] {
            if (reading == reading_ && pending_) ReadPortion();
            // The timer deletes itself once the list is complete, or once a newer opening or
            // DropPending has changed reading_.
            if (reading != reading_ || !pending_) portions->deleteLater();
        });
        portions->start(0);
    }
    // The cursor is on the first row before the views hear of the new rows.
    row_ = result_.rows.empty() ? -1 : 0;
    eof_ = row_ < 0;
    endResetModel();
    emit CurrentRowChanged(row_);
}

void TQuery::DropPending() {
    if (!pending_) return;
    pending_ = false;
    // This also retires the running opening's timer.
    ++reading_;
    connection_->DropPending();
}

void TQuery::Close() {
    DropPending();
    // Already closed and empty: no model reset and no signal.
    if (!active_ && result_.rows.empty() && result_.columns.isEmpty()) return;
    beginResetModel();
    result_ = ResultSet();
    active_ = false;
    shown_ = 0;
    row_ = -1;
    eof_ = true;
    endResetModel();
    emit CurrentRowChanged(row_);
}

void TQuery::SetRow(int row) {
    row_ = row;
    // row >= Loaded() is tested first, so RecordCount, which waits for all rows, runs only for a
    // row not yet arrived.
    eof_ = row < 0 || (row >= Loaded() && row >= RecordCount());
    emit CurrentRowChanged(row_);
}

void TQuery::First() {
    SetRow(RecordCount() ? 0 : -1);
}

void TQuery::Next() {
    if (row_ + 1 >= int(result_.rows.size())) ReadAll(); // the next row may be still to come
    if (row_ + 1 < RecordCount())
        SetRow(row_ + 1);
    else
        eof_ = true;
}

void TQuery::Last() {
    SetRow(RecordCount() - 1);
}

bool TQuery::MoveTo(int row) {
    if (row < 0 || (row >= Loaded() && row >= RecordCount())) return false;
    SetRow(row);
    return true;
}

bool TQuery::Locate(const QString& field, const QString& value) {
    const int column = result_.ColumnIndex(field);
    if (column < 0) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(field));
    // The first RecordCount reads every pending row, so the search also covers rows that were
    // still to come.
    for (int r = 0; r < RecordCount(); ++r)
        if (result_.rows.Equals(size_t(r), size_t(column), value)) {
            SetRow(r);
            return true;
        }
    return false;
}

bool TQuery::HasField(const QString& name) const {
    return result_.ColumnIndex(name) >= 0;
}

TField TQuery::FieldByName(const QString& name) const {
    if (!active_)
        throw EDatabaseError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
    const int column = result_.ColumnIndex(name);
    if (column < 0) throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    // A cursor on no row gives a null field instead of throwing.
    if (row_ < 0 || row_ >= Loaded()) return TField(result_.columns[column], QVariant());
    return TField(result_.columns[column], result_.rows.Value(size_t(row_), size_t(column)));
}

QString TQuery::Value(int row, int column) const {
    if (row < 0 || row >= Loaded() || column < 0 || column >= result_.columns.size()) return {};
    return result_.rows.Text(size_t(row), size_t(column));
}

int TQuery::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

int TQuery::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(result_.columns.size());
}

QVariant TQuery::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return Value(index.row(), index.column());
}

QVariant TQuery::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
        return section < result_.columns.size() ? result_.columns[section] : QVariant();
    // Row headers count from 1.
    return section + 1;
}
