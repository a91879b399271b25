#include "ui/controls/DBLookupComboBox.h"

#include <QAbstractItemModel>
#include <QKeyEvent>

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : QComboBox(parent) {
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int row) { emit RowChosen(row); });
}

void TDBLookupComboBox::SetListSource(QAbstractItemModel* model, const QString& listField,
                                      const QString& keyField) {
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    listField_ = listField;
    keyField_ = keyField;
    if (model_) {
        connect(model_, &QAbstractItemModel::modelReset, this, &TDBLookupComboBox::Refill);
        connect(model_, &QAbstractItemModel::dataChanged, this, &TDBLookupComboBox::Refill);
    }
    Refill();
}

void TDBLookupComboBox::SetKeyField(const QString& keyField) {
    keyField_ = keyField;
    Refill();
}

void TDBLookupComboBox::SetListField(const QString& listField) {
    listField_ = listField;
    Refill();
}

int TDBLookupComboBox::Column(const QString& field) const {
    if (!model_) return -1;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (model_->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void TDBLookupComboBox::Refill() {
    const QString key = KeyValue();
    QSignalBlocker block(this);
    clear();
    if (!model_) return;
    const int list = Column(listField_), keyColumn = Column(keyField_);
    for (int r = 0; r < model_->rowCount(); ++r) {
        const QString text = list < 0 ? QString() : model_->index(r, list).data().toString();
        const QString itemKey = keyColumn < 0 ? QString() : model_->index(r, keyColumn).data().toString();
        addItem(text, itemKey);
    }
    // The chosen key stays chosen when its row is still listed.
    setCurrentIndex(key.isEmpty() ? -1 : findData(key));
}

QString TDBLookupComboBox::KeyValue() const {
    return currentIndex() < 0 ? QString() : currentData().toString();
}

bool TDBLookupComboBox::SetKeyValue(const QString& key) {
    const int row = findData(key);
    setCurrentIndex(row);
    return row >= 0;
}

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
