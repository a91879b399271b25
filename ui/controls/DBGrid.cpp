/*
 * Shows an item model as a row-selecting table. The shown columns, their order, widths, titles,
 * delegates and editability come from a TGridColumn list, matched to the model's header texts.
 * Layout applies that list again whenever the model, the columns, the delegates or a title change.
 * Widths the user drags are recorded per lowercased field and written by a short timer to one ini
 * file shared by all grids, set with SetWidthFile. Their keys are prefixed by the grid's
 * objectName, and they are loaded once, at the first Layout. Edits, clicks and row changes leave
 * as signals rather than model writes, and MarkRow moves the selection without emitting them.
 */
#include "ui/controls/DBGrid.h"

#include "base/IniFile.h"
#include "i18n/MessageTable.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOption>
#include <QTimer>
#include <QToolTip>
#include <map>

namespace {
// This function-local static is shared by every grid. One settings file holds the widths of all of
// them.
QString& WidthFileName() {
    static QString name;
    return name;
}

// Keys in this section are "objectname.field", and each value is a width in pixels.
const QString WidthSection = QStringLiteral("Sarakkeet");

// A value of fixed format (a number, a date, a time): its column is made wide enough to show it whole.
bool FixedFormat(const QString& text) {
    // For example, "-12,5" and "+7" match as numbers. The second pattern accepts three number
    // groups with optional separators and an optional time.
    static const QRegularExpression number(QStringLiteral(R"(^[-+]?\d+([.,]\d+)?$)"));
    static const QRegularExpression date(
        QStringLiteral(R"(^\d{1,4}[-./]\d{1,2}[-./]\d{1,4}([ T]\d{1,2}:\d{2}(:\d{2})?)?$)"));
    return number.match(text).hasMatch() || date.match(text).hasMatch();
}

// Opens editors only in the columns that are not read-only, and hands what was typed to the grid.
class EditDelegate : public QStyledItemDelegate {
public:
    EditDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // A column that is read-only, or not in the grid's column list, gets no editor, so nothing
        // opens for it.
        if (ReadOnly(index)) return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const TGridColumn* column = Column(index);
        if (column && column->colour.isValid()) option->backgroundBrush = column->colour;
    }
    // A cell too narrow for its text shows the whole text when the mouse rests on it.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString text = index.data().toString();
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QRect room = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &cell, view);
        // The whole text shows only when it is wider than the text area minus 4 pixels. Otherwise
        // any tooltip is hidden and the event ignored, while still returning true so the base
        // delegate adds none.
        if (!text.isEmpty() && cell.fontMetrics.horizontalAdvance(text) > room.width() - 4) {
            QToolTip::showText(event->globalPos(), text, view);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        // The model is not written here. Only line editors report, with the row, the field name
        // and the text typed.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            emit grid_->CellEdited(index.row(), grid_->FieldOf(index.column()), line->text());
    }

private:
    const TGridColumn* Column(const QModelIndex& index) const {
        // This is a linear search, matching each configured field to its current model column
        // through ColumnOf.
        for (const TGridColumn& c : grid_->GridColumns())
            if (grid_->ColumnOf(c.field) == index.column()) return &c;
        return nullptr;
    }
    bool ReadOnly(const QModelIndex& index) const {
        const TGridColumn* column = Column(index);
        return !column || column->readOnly;
    }
    TDBGrid* grid_;
};

// Column titles: the field's name, or a title of the column's own (the language file's), or none.
class TitleHeader : public QHeaderView {
public:
    explicit TitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
    std::map<int, QString> titles; // logical section -> the text drawn

protected:
    // Sections listed in titles are drawn with that text, where an empty string means a bare
    // header. All other sections keep the model's header text.
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
        const auto title = titles.find(logical);
        if (title == titles.end()) {
            QHeaderView::paintSection(painter, rect, logical);
            return;
        }
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logical;
        option.text = title->second;
        option.textAlignment = defaultAlignment();
        option.iconAlignment = Qt::AlignVCenter;
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
    }
};
} // namespace

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing stays off until SetColumns finds a column that is not read-only.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new EditDelegate(this));
    setHorizontalHeader(new TitleHeader(this));
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // A grid of thousands of rows: row heights are not measured one by one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A width the user drags is the column's from then on: kept over the list's refreshes and saved.
    saveTimer_ = new QTimer(this);
    // The 400 ms single-shot timer restarts on each resize step, so a drag across many pixels
    // writes the file once.
    saveTimer_->setSingleShot(true);
    saveTimer_->setInterval(400);
    connect(saveTimer_, &QTimer::timeout, this, [this] { SaveWidths(); });
    // The header's viewport is watched so that only widths the user drags are recorded, not the
    // resizes Layout makes.
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Resizes made during Layout or row insertion, or made without a user press, are not
        // recorded.
        if (laying_ || !userResizing_ || size <= 0) return;
        const QString field = FieldOf(logical).toLower();
        if (field.isEmpty()) return;
        userWidths_[field] = size;
        saveTimer_->start();
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QString field = FieldOf(section);
        if (!field.isEmpty()) emit TitleClicked(field);
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit CellClicked(index.row(), FieldOf(index.column()));
    });
}

TDBGrid::~TDBGrid() {
    // A save still waiting on the timer is written now, before the timer goes away with the grid.
    if (saveTimer_->isActive()) SaveWidths();
}

void TDBGrid::SetWidthFile(const QString& fileName) {
    WidthFileName() = fileName;
}

QString TDBGrid::WidthFile() {
    return WidthFileName();
}

bool TDBGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            userResizing_ = true;
        else if (event->type() == QEvent::MouseButtonRelease) {
            // The double click's fit to contents comes after its release.
            QTimer::singleShot(0, this, [this] { userResizing_ = false; });
        }
    }
    return QTableView::eventFilter(watched, event);
}

int TDBGrid::ScaledWidth(int designWidth) const {
    // The design width is scaled by the average digit width against 6 pixels, and never shrunk.
    // For example, digits 7.5 pixels wide give a factor of 1.25, so 80 becomes 100.
    const double digit = fontMetrics().horizontalAdvance(QStringLiteral("0123456789")) / 10.0;
    return qRound(designWidth * std::max(1.0, digit / 6.0));
}

int TDBGrid::NeededWidth(int logical, const TGridColumn& column, int firstRow, int lastRow) const {
    int needed = 0;
    if (column.titleShown) {
        const QString title = column.title.isEmpty() ? FieldOf(logical) : column.title;
        needed = horizontalHeader()->fontMetrics().horizontalAdvance(title) + 16;
    }
    // Without a title, a column with a design width is sized by that width alone. needed is 0
    // here.
    if (!column.titleShown && column.width >= 0) return needed; // a column read by its drawing alone
    int widest = 0;
    bool fixed = false;
    for (int row = firstRow; row <= lastRow; ++row) {
        const QString text = model()->index(row, logical).data().toString();
        if (text.isEmpty()) continue;
        // The first non-empty text that is not a number or a date ends the scan, and only the
        // title's width counts.
        if (!FixedFormat(text)) return needed;
        fixed = true;
        widest = std::max(widest, fontMetrics().horizontalAdvance(text));
    }
    // For example, numbers up to 60 pixels wide and a 40-pixel title need max(56, 74) = 74 pixels.
    return fixed ? std::max(needed, widest + 14) : needed;
}

void TDBGrid::LoadWidths() {
    // Widths are read only once per grid, and only when both the grid's name and the shared file
    // are set.
    if (widthsLoaded_ || objectName().isEmpty() || WidthFile().isEmpty()) return;
    widthsLoaded_ = true;
    const IniFile ini(WidthFile());
    const QString prefix = objectName().toLower() + u'.';
    for (const QString& key : ini.ReadSection(WidthSection)) {
        if (!key.toLower().startsWith(prefix)) continue;
        const int width = ini.ReadInteger(WidthSection, key, 0);
        // The name prefix is matched case-insensitively, and fields are stored lowercased to match
        // the keys used on resize. Widths of 0 or less are skipped.
        if (width > 0) userWidths_[key.mid(prefix.size()).toLower()] = width;
    }
}

void TDBGrid::SaveWidths() {
    saveTimer_->stop();
    // All remembered widths are written, not only the one changed. With none, the file is left
    // alone.
    if (objectName().isEmpty() || WidthFile().isEmpty() || userWidths_.empty()) return;
    try {
        IniFile ini(WidthFile());
        for (const auto& [field, width] : userWidths_)
            ini.WriteString(WidthSection, objectName() + u'.' + field, QString::number(width));
    } catch (...) {
        // The widths are a convenience: a settings file that cannot be written keeps them for this run.
    }
}

void TDBGrid::SetSource(QAbstractItemModel* source, std::function<int()> currentRow) {
    // Every connection from the old model to this grid is dropped, so its resets and insertions no
    // longer reach it.
    if (model()) disconnect(model(), nullptr, this, nullptr);
    currentRow_ = std::move(currentRow);
    setModel(source);
    if (!source) return;
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        Layout();
        // The current row callback is read again after a reset, so the same record stays marked in
        // the new rows.
        if (currentRow_) MarkRow(currentRow_());
    });
    // Rows read later widen a column of numbers or dates that they would not fit.
    connect(source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                // Only top-level rows are handled. An insertion that comes during Layout or
                // another insertion is left to that pass.
                if (parent.isValid() || laying_) return;
                laying_ = true;
                for (const TGridColumn& column : columns_) {
                    const int logical = ColumnOf(column.field);
                    if (logical < 0 || userWidths_.count(column.field.toLower())) continue;
                    // At most 2001 of the inserted rows are measured. Columns with a user width
                    // are not touched, and columns are only ever widened.
                    const int needed = NeededWidth(logical, column, first, std::min(last, first + 2000));
                    if (needed > horizontalHeader()->sectionSize(logical))
                        horizontalHeader()->resizeSection(logical, needed);
                }
                laying_ = false;
            });
    Layout();
    if (currentRow_) MarkRow(currentRow_());
}

void TDBGrid::SetColumns(std::vector<TGridColumn> columns) {
    columns_ = std::move(columns);
    bool editable = false;
    for (const TGridColumn& c : columns_) editable = editable || !c.readOnly;
    // Double click or the edit key opens an editor only if at least one column is editable. The
    // delegate still refuses read-only columns.
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    Layout();
}

int TDBGrid::ColumnOf(const QString& field) const {
    if (!model()) return -1;
    // A field is named as the Finnish list names it; a list of another language calls it by the
    // name the message table gives.
    for (const QString& name : {field, Translate(field)})
        for (int c = 0; c < model()->columnCount(); ++c)
            if (model()->headerData(c, Qt::Horizontal).toString().compare(name, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

QString TDBGrid::FieldOf(int modelColumn) const {
    return model() ? model()->headerData(modelColumn, Qt::Horizontal).toString() : QString();
}

void TDBGrid::SetColumnDelegate(const QString& field, QAbstractItemDelegate* delegate) {
    // Delegates are kept by field, not by column. When a field has more than one, the later one is
    // applied last and wins in Layout.
    delegates_.emplace_back(field, delegate);
    Layout();
}

void TDBGrid::Layout() {
    if (!model()) return;
    LoadWidths();
    laying_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{laying_};
    QHeaderView* header = horizontalHeader();
    const int count = model()->columnCount();
    // Column delegates follow their fields, wherever the list has them now.
    for (int c = 0; c < count; ++c) setItemDelegateForColumn(c, nullptr);
    for (const auto& [field, delegate] : delegates_)
        if (const int c = ColumnOf(field); c >= 0) setItemDelegateForColumn(c, delegate);
    // With no column list, every model column is shown as it comes.
    if (columns_.empty()) {
        for (int c = 0; c < count; ++c) header->showSection(c);
        return;
    }
    std::vector<bool> shown(std::size_t(count), false);
    auto* titles = static_cast<TitleHeader*>(header);
    titles->titles.clear();
    int visual = 0;
    for (const TGridColumn& column : columns_) {
        const int logical = ColumnOf(column.field);
        // Fields not in the model, and a field listed twice, are skipped. The first listing
        // decides position and width.
        if (logical < 0 || shown[std::size_t(logical)]) continue;
        shown[std::size_t(logical)] = true;
        header->showSection(logical);
        // Visual positions follow the order of the column list.
        header->moveSection(header->visualIndex(logical), visual++);
        if (const auto user = userWidths_.find(column.field.toLower()); user != userWidths_.end())
            header->resizeSection(logical, user->second);
        else {
            // With no rows, lastRow is -1, so only the title is measured. The column keeps at
            // least its design width, or else its current width.
            const int needed = NeededWidth(logical, column, 0, std::min(model()->rowCount(), 2000) - 1);
            const int width = column.width >= 0 ? ScaledWidth(column.width) : header->sectionSize(logical);
            header->resizeSection(logical, std::max(width, needed));
        }
        if (!column.titleShown)
            titles->titles[logical] = QString();
        else if (!column.title.isEmpty())
            titles->titles[logical] = column.title;
    }
    for (int c = 0; c < count; ++c)
        if (!shown[std::size_t(c)]) header->hideSection(c);
}

void TDBGrid::MarkRow(int row) {
    if (!model() || !selectionModel()) return;
    // marking_ stops currentChanged from emitting RowChosen and ColumnEntered for this selection
    // made by code.
    marking_ = true;
    // A negative or out-of-range row clears the selection and the current index.
    if (row < 0 || row >= model()->rowCount()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        // Keep the column the user is in; the first shown column otherwise.
        int column = currentIndex().isValid() && !isColumnHidden(currentIndex().column()) ? currentIndex().column() : -1;
        if (column < 0) column = horizontalHeader()->logicalIndex(0);
        // logicalIndex(0) is the first visible column position. The std::max guards against -1.
        const QModelIndex index = model()->index(row, std::max(0, column));
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    marking_ = false;
}

int TDBGrid::MarkedRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

QRect TDBGrid::CellRect(int row, const QString& field) const {
    const int column = ColumnOf(field);
    // A field not in the model, or no model at all, gives an empty rectangle.
    if (!model() || column < 0) return {};
    return visualRect(model()->index(row, column));
}

bool TDBGrid::SetColumnTitle(int n, const QString& title) {
    // n counts entries of the column list, not model columns.
    if (n < 0 || n >= int(columns_.size())) return false;
    columns_[std::size_t(n)].title = title;
    Layout();
    horizontalHeader()->viewport()->update();
    return true;
}

QModelIndex TDBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Ctrl+End first reads every remaining row, so the move reaches the real last row and not just
    // the end of the rows fetched so far.
    if (action == MoveEnd && (modifiers & Qt::ControlModifier) && model() && model()->canFetchMore({})) {
        // A list that can read all its rest at once tells the view of them once.
        if (model()->metaObject()->indexOfMethod("FetchAll()") < 0 ||
            !QMetaObject::invokeMethod(model(), "FetchAll"))
            while (model()->canFetchMore({})) model()->fetchMore({});
    }
    return QTableView::moveCursor(action, modifiers);
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (marking_ || !current.isValid()) return;
    // RowChosen fires only when the row changes. ColumnEntered also fires on the first entry, when
    // there was no previous index.
    if (current.row() != previous.row()) emit RowChosen(current.row());
    if (current.column() != previous.column() || !previous.isValid()) emit ColumnEntered(FieldOf(current.column()));
}

TCheckBoxDelegate::TCheckBoxDelegate(const QString& checkedText, QObject* parent)
    : QStyledItemDelegate(parent), checked_(checkedText) {}

void TCheckBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The cell's own text is not shown: only the box, checked for the checked text.
    QStyleOptionViewItem background = option;
    // The style still draws the cell's background and selection, only without its text.
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, view);
    QStyleOptionButton box;
    box.rect = option.rect.adjusted(1, 1, -1, -1);
    const QSize indicator(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view),
                          style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, view));
    // The indicator is centred in the cell, inset by one pixel, and cut to the cell when the cell
    // is smaller than the indicator.
    box.rect = QRect(box.rect.center() - QPoint(indicator.width() / 2, indicator.height() / 2), indicator)
                   .intersected(option.rect);
    box.state = QStyle::State_Enabled |
                (index.data().toString() == checked_ ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, view);
}
