#include "ui/controls/DBLookupComboBox.h"

#include "i18n/MessageTable.h"

#include <QAbstractItemModel>
#include <QKeyEvent>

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
    // A field is named as the Finnish list names it; a list of another language calls it by the
    // name the message table gives.
    for (const QString& name : {field, Translate(field)})
        for (int c = 0; c < model_->columnCount(); ++c)
            if (model_->headerData(c, Qt::Horizontal).toString().compare(name, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

void TDBLookupComboBox::Refill() {
    const QString key = KeyValue();
    QSignalBlocker block(this);
    clear();
    keys_.clear();
    if (!model_) return;
    const int list = Column(listField_), keyColumn = Column(keyField_);
    // Filled at once: a list of tens of thousands of customers fills in a blink.
    QStringList texts;
    const int rows = model_->rowCount();
    texts.reserve(rows);
    keys_.reserve(std::size_t(rows));
    for (int r = 0; r < rows; ++r) {
        texts << (list < 0 ? QString() : model_->index(r, list).data().toString());
        keys_.push_back(keyColumn < 0 ? QString() : model_->index(r, keyColumn).data().toString());
    }
    addItems(texts);
    // The chosen key stays chosen when its row is still listed.
    setCurrentIndex(key.isEmpty() ? -1 : RowOfKey(key));
}

int TDBLookupComboBox::RowOfKey(const QString& key) const {
    for (std::size_t r = 0; r < keys_.size(); ++r)
        if (keys_[r] == key) return int(r);
    return -1;
}

QString TDBLookupComboBox::KeyValue() const {
    const int row = currentIndex();
    return row < 0 || row >= int(keys_.size()) ? QString() : keys_[std::size_t(row)];
}

bool TDBLookupComboBox::SetKeyValue(const QString& key) {
    const int row = RowOfKey(key);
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
