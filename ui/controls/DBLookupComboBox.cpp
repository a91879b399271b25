#include "ui/controls/DBLookupComboBox.h"

#include "i18n/MessageTable.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QListView>
#include <QStandardItemModel>

#include <algorithm>

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : QComboBox(parent) {
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int row) { emit RowChosen(row); });
}

void TDBLookupComboBox::SetListSource(QAbstractItemModel* model, const QString& listField,
                                      const QString& keyField) {
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    listField_ = listField;
    keyField_ = keyField;
    if (!model_) {
        setModel(new QStandardItemModel(this));
        return;
    }
    {
        const QSignalBlocker quiet(this);
        setModel(model_);
        setCurrentIndex(-1);
    }
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { keptKey_ = KeyValue(); });
    connect(model_, &QAbstractItemModel::modelReset, this, &TDBLookupComboBox::Restore);
    // Rows that arrive later may hold the kept key.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        if (currentIndex() >= 0 || keptKey_.isEmpty()) return;
        const int column = Column(keyField_);
        for (int r = first; column >= 0 && r <= last; ++r)
            if (model_->index(r, column).data().toString() == keptKey_) {
                const QSignalBlocker quiet(this);
                setCurrentIndex(r);
                keptKey_.clear();
                return;
            }
    });
    Attach();
}

void TDBLookupComboBox::Attach() {
    if (!model_) return;
    const int list = Column(listField_);
    if (list < 0) return;
    const QSignalBlocker quiet(this);
    const int row = currentIndex();
    setModelColumn(list);
    // The list view of the drop-down forgets its column when the rows are read again.
    if (auto* listView = qobject_cast<QListView*>(view())) listView->setModelColumn(list);
    setCurrentIndex(row);
}

void TDBLookupComboBox::Restore() {
    const QSignalBlocker quiet(this);
    Attach();
    // The chosen key stays chosen when its row is still listed.
    const int row = keptKey_.isEmpty() ? -1 : RowOfKey(keptKey_, false); // later rows restore it as they come
    setCurrentIndex(row);
    if (row >= 0) keptKey_.clear();
}

void TDBLookupComboBox::SetKeyField(const QString& keyField) { keyField_ = keyField; }

void TDBLookupComboBox::SetListField(const QString& listField) {
    listField_ = listField;
    Attach();
}

int TDBLookupComboBox::Column(const QString& field) const {
    if (!model_) return -1;
    // A field is named as the Finnish list names it; a list of another language calls it by the
    // name the message table gives.
    for (const QString& name : {field, Translate(field)})
        for (int c = 0; c < model_->columnCount(); ++c)
            if (model_->headerData(c, Qt::Horizontal).toString().compare(name, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

int TDBLookupComboBox::RowOfKey(const QString& key, bool waitForRest) const {
    const int column = Column(keyField_);
    if (column < 0) return -1;
    int r = 0;
    for (;;) {
        for (const int rows = model_->rowCount(); r < rows; ++r)
            if (model_->index(r, column).data().toString() == key) return r;
        // A list still arriving may hold it further on.
        if (!waitForRest || !model_->canFetchMore({})) return -1;
        model_->fetchMore({});
    }
}

QString TDBLookupComboBox::KeyValue() const {
    const int row = currentIndex(), column = Column(keyField_);
    if (!model_ || row < 0 || column < 0 || row >= model_->rowCount()) return {};
    return model_->index(row, column).data().toString();
}

bool TDBLookupComboBox::SetKeyValue(const QString& key) {
    const int row = RowOfKey(key, true);
    setCurrentIndex(row);
    return row >= 0;
}

void TDBLookupComboBox::ChooseKeptOrFirst() { Choose(std::max(0, currentIndex())); }

void TDBLookupComboBox::Choose(int row) {
    if (row < 0 || row >= count()) return;
    setCurrentIndex(row);
    emit RowChosen(row);
}

void TDBLookupComboBox::KeyUp() {
    Choose(currentIndex() < 0 ? 0 : currentIndex() - 1);
}

void TDBLookupComboBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up && !event->modifiers()) {
        // Like Down: a row chosen with the key is chosen for good.
        const int before = currentIndex();
        KeyUp();
        if (currentIndex() != before) emit activated(currentIndex());
        return;
    }
    QComboBox::keyPressEvent(event);
}
