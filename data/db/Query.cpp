#include "data/db/Query.h"

#include "base/Exceptions.h"
#include "data/db/Connection.h"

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

QDate TField::AsDate() const {
    return QDate::fromString(AsString().left(10), Qt::ISODate);
}

TQuery::TQuery(const QString& name, TConnection* connection, QObject* parent)
    : QAbstractTableModel(parent), connection_(connection) {
    setObjectName(name);
}

ResultSet TQuery::Run() {
    Close();
    last_ = SQL;
    return connection_->Execute(SQL);
}

void TQuery::ExecSQL() {
    Run();
}

void TQuery::Open() {
    ResultSet result = Run();
    if (!result.hasRows && !SmartOpen) throw EDatabaseError(QStringLiteral("Can not open a Resultset"));
    beginResetModel();
    result_ = std::move(result);
    active_ = true;
    // The cursor is on the first row before the views hear of the new rows.
    row_ = result_.rows.empty() ? -1 : 0;
    eof_ = row_ < 0;
    endResetModel();
    emit CurrentRowChanged(row_);
}

void TQuery::Close() {
    if (!active_ && result_.rows.empty() && result_.columns.isEmpty()) return;
    beginResetModel();
    result_ = ResultSet();
    active_ = false;
    row_ = -1;
    eof_ = true;
    endResetModel();
    emit CurrentRowChanged(row_);
}

void TQuery::SetRow(int row) {
    row_ = row;
    eof_ = row < 0 || row >= RecordCount();
    emit CurrentRowChanged(row_);
}

void TQuery::First() {
    SetRow(RecordCount() ? 0 : -1);
}

void TQuery::Next() {
    if (row_ + 1 < RecordCount())
        SetRow(row_ + 1);
    else
        eof_ = true;
}

void TQuery::Last() {
    SetRow(RecordCount() - 1);
}

bool TQuery::MoveTo(int row) {
    if (row < 0 || row >= RecordCount()) return false;
    SetRow(row);
    return true;
}

bool TQuery::Locate(const QString& field, const QString& value) {
    const int column = result_.ColumnIndex(field);
    if (column < 0) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(field));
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
    if (row_ < 0 || row_ >= RecordCount()) return TField(result_.columns[column], QVariant());
    return TField(result_.columns[column], result_.rows.Value(size_t(row_), size_t(column)));
}

QString TQuery::Value(int row, int column) const {
    if (row < 0 || row >= RecordCount() || column < 0 || column >= result_.columns.size()) return {};
    return result_.rows.Text(size_t(row), size_t(column));
}

int TQuery::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RecordCount();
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
    return section + 1;
}
