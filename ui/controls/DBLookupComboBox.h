// A combo box that lists one column of a query's rows and is keyed on another column. It shows the
// query's own rows (no copy of them: a list of 200,000 reservations costs nothing more here).
// Choosing an item tells the owner which row was chosen, so the query's current row can follow;
// when the query is read again the chosen key stays chosen while its row is listed.
#pragma once

#include <QComboBox>
#include <QPointer>

class QAbstractItemModel;

class TDBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr);

    // The rows to list; the fields are column names, found without regard to case.
    void SetListSource(QAbstractItemModel* model, const QString& listField, const QString& keyField);
    void SetKeyField(const QString& keyField);
    void SetListField(const QString& listField);
    QString KeyField() const { return keyField_; }
    // The key of the chosen row; empty when none is chosen.
    QString KeyValue() const;
    bool SetKeyValue(const QString& key);
    // The Up arrow key: the first row when none is chosen yet, else the previous one.
    void KeyUp();
    // The row becomes the chosen one, as if the user had chosen it.
    void ChooseRow(int row) { Choose(row); }
    // The row of the kept key is chosen again, the first row when the key is gone (or none was
    // chosen), as the user would choose it.
    void ChooseKeptOrFirst();
    // The row whose key is the key; -1 when none.
    // The row holding a key; with waitForRest, rows of the list still to come are read first.
    int RowOfKey(const QString& key, bool waitForRest) const;

signals:
    // A row was chosen by the user or by KeyUp (row of the list source).
    void RowChosen(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Attach();
    void Restore();
    int Column(const QString& field) const;
    void Choose(int row);

    QPointer<QAbstractItemModel> model_;
    QString listField_;
    QString keyField_;
    QString keptKey_; // the chosen key while the list is read again
};
