// A grid over a table model (a list of the management window): the columns it shows, by field
// name, in a given order and width; the list's current row always marked; a click on a column
// title asks for the list in that column's order; a click on a cell or a key that moves the
// marked row tells the owner which row became current.
#pragma once

#include <QColor>
#include <QStyledItemDelegate>
#include <QTableView>

class QTimer;
#include <functional>
#include <map>
#include <vector>

struct TGridColumn {
    QString field;    // the model's column name, found without regard to case
    int width =
        -1; // design pixels (at the design font, scaled to the font in use); -1 leaves the view's default
    bool readOnly = true;
    QColor colour = {}; // the cells' background; none keeps the view's
    bool titleShown = true; // false: the title cell is drawn empty (a column read by its cell drawing alone)
    QString title = {};     // the title drawn; empty draws the field's name
};

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    // The model and where its current row is read (the list's cursor).
    void SetSource(QAbstractItemModel* model, std::function<int()> currentRow);
    // The columns shown, in order; none given shows every column of the model.
    void SetColumns(std::vector<TGridColumn> columns);
    const std::vector<TGridColumn>& GridColumns() const { return columns_; }
    // The title drawn over column n of the columns shown (the language file sets it); false when
    // there is no such column.
    Q_INVOKABLE bool SetColumnTitle(int n, const QString& title);
    // Draws a field's cells with the delegate (the grid owns it).
    void SetColumnDelegate(const QString& field, QAbstractItemDelegate* delegate);
    // Marks the row as the current one (and shows it).
    void MarkRow(int row);
    int MarkedRow() const;
    // The model column of a field, -1 when the list has none; the field of a model column.
    int ColumnOf(const QString& field) const;
    QString FieldOf(int modelColumn) const;
    // The screen rectangle of a field's cell in a row, in the viewport's coordinates.
    QRect CellRect(int row, const QString& field) const;

    // The width a design width takes in this grid's font: the design is drawn at 8-point Tahoma on
    // a 96 dpi screen, whose digits are 6 pixels wide.
    int ScaledWidth(int designWidth) const;
    // Where the widths the user gave the columns are kept (a settings file, section "Sarakkeet",
    // keys "<grid's object name>.<field>"); empty keeps them only while the grid lives.
    static void SetWidthFile(const QString& fileName);
    static QString WidthFile();

signals:
    // The user made another row current (a click or a key); the owner moves the list there.
    void RowChosen(int row);
    // A click on a cell (after RowChosen).
    void CellClicked(int row, const QString& field);
    // A click on a column title.
    void TitleClicked(const QString& field);
    // The current cell moved into another column.
    void ColumnEntered(const QString& field);
    // A cell of a column that is not read-only was edited.
    void CellEdited(int row, const QString& field, const QString& text);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Ctrl+End goes to the list's last row, also when its rows are still arriving.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    // The width a column needs at least: its title, and for a column of numbers or dates the
    // widest value of the rows read so far.
    int NeededWidth(int logical, const TGridColumn& column, int firstRow, int lastRow) const;
    void LoadWidths();
    void SaveWidths();

    std::vector<TGridColumn> columns_;
    std::vector<std::pair<QString, QAbstractItemDelegate*>> delegates_;
    std::function<int()> currentRow_;
    bool marking_ = false;
    bool laying_ = false;
    bool userResizing_ = false;
    bool widthsLoaded_ = false;
    std::map<QString, int> userWidths_; // by field, lower case: widths the user dragged
    QTimer* saveTimer_ = nullptr;
};

// Draws a column's cells as check boxes: checked when the cell's text is the checked text.
class TCheckBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TCheckBoxDelegate(const QString& checkedText, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QString checked_;
};
