/*
 * Draws and drives a scrolling calendar grid of days by places. Column 0 holds the place labels
 * and each later column shows one day counted from StartDate. Rows 0 and 1 are fixed header rows,
 * and the rows below them scroll as place rows. Cells holds one colour per column and row, with
 * the background colour meaning empty. Fill turns a reservation list into these colours, and
 * paintEvent then draws them as dots. The mouse runs two kinds of drag. Pressing a header row and
 * moving sideways shifts StartDate by one day per DayWidth pixels. Pressing a booked day moves or
 * resizes its reservation through the ReservationAt, PeriodFree and OnReservationDropped
 * callbacks. SetRowCount and SetColumnCount keep every column RowCount() entries long.
 */
#include "ui/caltable/CalTable.h"

#include "i18n/TranslateWindow.h"
#include "ui/controls/Messages.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

// The table starts with 10 rows and 10 columns, and FitColumns adjusts the column count on the
// first resize. The horizontal bar stays off because days are moved by dragging the header or
// turning the wheel, not by scrolling.
TCalTable::TCalTable(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("CalendarTable"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus); // Escape reaches a drag
    StartDate = QDate::currentDate();
    SetRowCount(10);
    SetColumnCount(10);
}

// The palette's base colour does two jobs: it is what empty cells are painted with, and it is the
// value in Cells that marks a cell as empty. Clicks and tooltips compare against it.
QRgb TCalTable::Background() const {
    return palette().color(QPalette::Base).rgba();
}

// A zero, negative or unchanged count does nothing. New keys start at 0, which GetRowKey callers
// treat as a row without a place because they require a key above 0. Each existing column grows or
// shrinks with the rows.
void TCalTable::SetRowCount(int n) {
    if (n <= 0 || n == RowCount()) return;
    const int old = RowCount();
    RowLabels.resize(n);
    RowKeys.resize(std::size_t(n), 0);
    for (auto& column : Cells)
        column.resize(std::size_t(n), Background());
    if (n > old)
        for (int r = old; r < n; ++r)
            RowLabels[r].clear();
    // The scroll range depends on the row count, so it is recomputed here.
    UpdateScrollRange();
    viewport()->update();
}

void TCalTable::SetColumnCount(int n) {
    // Growing appends columns that are already RowCount() entries of background. Shrinking drops
    // columns from the right, that is, the latest days.
    if (n <= 0 || n == ColumnCount()) return;
    Cells.resize(std::size_t(n), std::vector<QRgb>(std::size_t(RowCount()), Background()));
    viewport()->update();
}

void TCalTable::SetRowLabel(int row, const QString& text) {
    if (row >= 0 && row < RowCount()) RowLabels[row] = text;
}

void TCalTable::SetRowKey(int row, int key) {
    if (row >= 0 && row < RowCount()) RowKeys[std::size_t(row)] = key;
}

int TCalTable::GetRowKey(int row) const {
    // Out-of-range rows give -1. The header rows give their stored key, which is 0 unless set.
    return row >= 0 && row < RowCount() ? RowKeys[std::size_t(row)] : -1;
}

// Returns the first row holding the key. A key that is not found gives -1, which Fill treats like
// a header row and skips.
int TCalTable::FindRow(int key) const {
    for (int r = 0; r < RowCount(); ++r)
        if (RowKeys[std::size_t(r)] == key) return r;
    return -1;
}

void TCalTable::SetStartDate(const QDate& date) {
    if (date != StartDate) StartDate = date;
}

// Cleared records that no reservation is painted. This lets the header drag and the wheel wipe the
// cells only once, until Fill paints again.
void TCalTable::ClearAll() {
    const QRgb background = Background();
    for (auto& column : Cells)
        std::fill(column.begin(), column.end(), background);
    Cleared = true;
}

// An out-of-range cell shows a message and changes nothing.
void TCalTable::SetCell(int column, int row, QRgb colour) {
    if (column < 0 || column >= ColumnCount() || row < 0 || row >= RowCount()) {
        ShowMessage(QStringLiteral("Ei onnistunut DeliverDate"));
        return;
    }
    Cells[std::size_t(column)][std::size_t(row)] = colour;
}

void TCalTable::Fill(std::vector<TVaraus> list, bool changeoverDays) {
    // Clearing first makes stays removed since the last fill vanish. Only the colours written
    // below survive.
    ClearAll();
    const QDate first = StartDate, last = LastDate();
    for (const TVaraus& v : list) {
        // Only the days shown are walked: a reservation without its dates paints nothing.
        if (!v.Start.isValid() || !v.End.isValid()) continue;
        const int row = FindRow(v.PlaceId);
        if (row < FixedRows) continue; // a place of another map
        // The loop is clipped to the shown days. For a stay lying wholly outside them, from ends
        // up after to, and nothing is painted.
        const QDate from = std::max(v.Start, first), to = std::min(v.End, last);
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            // Column 1 is StartDate. For example, a day three days after StartDate lands in column
            // 4.
            const int column = int(first.daysTo(d)) + 1;
            // Only the last day of a stay longer than one day counts as leaving, so a one-day stay
            // still gets a whole dot.
            const bool leaving = changeoverDays && d == v.End && v.End > v.Start;
            const QRgb was = column < ColumnCount() && row < RowCount() ? Cells[std::size_t(column)][std::size_t(row)]
                                                                       : Background();
            // Stays are merged in list order. Suppose stay A ends on a day and stay B starts on
            // it. If A comes first, it writes Leaving, and then B, not leaving, sees Leaving and
            // writes Changeover. If B comes first, it writes Reserved, and then A, leaving, sees
            // Reserved and also writes Changeover. A Reserved or Changeover day is never
            // downgraded.
            QRgb now = leaving ? Leaving : Reserved;
            if ((was == Leaving && !leaving) || ((was == Reserved || was == Changeover) && leaving))
                now = Changeover;
            else if (was == Reserved || was == Changeover)
                now = was;
            SetCell(column, row, now);
        }
    }
    // Cells now hold reservations, so the next header drag or week turn must wipe them.
    Cleared = false;
    viewport()->update();
}

QChar TCalTable::MonthLetter(const QDate& day) {
    // The month's full name in the program's language, a blank and the year.
    const QLocale language(MainLanguage() == QLatin1String("9") ? QLocale::English : QLocale::Finnish);
    const QString s =
        language.standaloneMonthName(day.month(), QLocale::LongFormat) + u' ' + QString::number(day.year());
    // Day k of the month shows the k-th character of "month name, blank, year". For a 7-letter
    // month name, the string is 12 characters long, so days 13 and later show a blank.
    const int k = day.day();
    return k <= s.size() ? s.at(k - 1) : QChar(u' ');
}

int TCalTable::ColumnLeft(int column) const {
    // Column 0 is the title column. For example, column 3 starts at 50 + 2 × 14 = 78 pixels.
    return column == 0 ? 0 : TitleWidth + (column - 1) * DayWidth;
}

QRect TCalTable::CellRect(int column, int row) const {
    const int width = column == 0 ? TitleWidth : DayWidth;
    // The place rows scroll below the two header rows; the scroll bar's value is the first shown.
    const int top =
        row < FixedRows ? row * RowHeight : (FixedRows + row - verticalScrollBar()->value()) * RowHeight;
    return QRect(ColumnLeft(column), top, width, RowHeight);
}

QPoint TCalTable::CellAt(QPoint at) const {
    if (at.x() < 0 || at.y() < 0) return {-1, -1};
    // This is the inverse of CellRect. For example, x = 80 gives 1 + (80 - 50) / 14 = column 3. y
    // = 40 gives row 2, which then becomes 2 + value - 2, the first row shown.
    const int column = at.x() < TitleWidth ? 0 : 1 + (at.x() - TitleWidth) / DayWidth;
    int row = at.y() / RowHeight;
    if (row >= FixedRows) row += verticalScrollBar()->value() - FixedRows;
    // Points left of or above the viewport, or past the last column or row, give (-1, -1), which
    // callers reject through their y() >= FixedRows checks.
    if (column >= ColumnCount() || row >= RowCount()) return {-1, -1};
    return {column, row};
}

void TCalTable::UpdateScrollRange() {
    // For example, a 300-pixel-high viewport shows 20 rows, of which 18 are place rows. With 30
    // rows the range is 2..12, so at the bottom the last 18 rows fill the view.
    const int visibleRows = std::max(0, viewport()->height() / RowHeight - FixedRows);
    verticalScrollBar()->setRange(FixedRows, std::max(FixedRows, RowCount() - visibleRows));
    verticalScrollBar()->setPageStep(std::max(1, visibleRows));
}

void TCalTable::paintEvent(QPaintEvent*) {
    QPainter canvas(viewport());
    const QColor fixed = palette().color(QPalette::Button), text = palette().color(QPalette::WindowText);
    canvas.fillRect(viewport()->rect(), QColor::fromRgba(Background()));
    const QPen thin(QColor(200, 200, 200), 1), thick(QColor(100, 100, 100), 2),
        back(QColor::fromRgba(Background()), 1);
    QFont dayFont = font();
    dayFont.setPixelSize(9);
    dayFont.setStretch(QFont::Condensed);
    const int firstRow = verticalScrollBar()->value();
    // Adding one row includes the partly shown row at the bottom edge.
    const int lastVisible = firstRow + viewport()->height() / RowHeight + 1;
    auto drawRow = [&](int row) {
        for (int c = 0; c < ColumnCount(); ++c) {
            const QRect r = CellRect(c, row);
            // Columns past the right edge are not drawn. FitColumns makes at most one column
            // partly visible.
            if (r.left() > viewport()->width()) break;
            // The title column and the header rows get the button colour. Day cells keep the
            // background painted first.
            if (c == 0 || row < FixedRows) canvas.fillRect(r, fixed);
            canvas.setPen(text);
            if (c == 0) {
                canvas.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                RowLabels.value(row));
                continue;
            }
            const QDate d = DayOf(c);
            if (row == 0) {
                canvas.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                QString(MonthLetter(d)));
            } else if (row == 1) {
                // Two digits in a 14-pixel column: the day numbers in a narrower font.
                canvas.save();
                canvas.setFont(dayFont);
                canvas.drawText(r.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                QString::number(d.day()));
                canvas.restore();
            } else {
                const QRgb colour = Cells[std::size_t(c)][std::size_t(row)];
                if (colour == Leaving || colour == Changeover) {
                    // The leaving stay in the left half; the arriving one in the right, a gap between.
                    canvas.setPen(back);
                    canvas.setBrush(QColor::fromRgba(Reserved));
                    const QRect dot = r.adjusted(0, 0, -1, -1);
                    canvas.save();
                    // Only the left half of the dot shows, for the stay leaving that morning.
                    canvas.setClipRect(QRect(dot.left(), dot.top(), dot.width() / 2, dot.height() + 1));
                    canvas.drawEllipse(dot);
                    canvas.restore();
                    if (colour == Changeover) {
                        canvas.save();
                        canvas.setClipRect(
                            QRect(dot.left() + dot.width() / 2 + 1, dot.top(), dot.width(), dot.height() + 1));
                        canvas.drawEllipse(dot);
                        canvas.restore();
                    }
                    canvas.setBrush(Qt::NoBrush);
                } else if (colour != Background()) {
                    canvas.setPen(back);
                    canvas.setBrush(QColor::fromRgba(colour));
                    canvas.drawEllipse(r.adjusted(0, 0, -1, -1));
                    canvas.setBrush(Qt::NoBrush);
                }
                // A thick line on the left of the 1st day marks where a month starts.
                canvas.setPen(d.day() == 1 ? thick : thin);
                canvas.drawLine(r.topLeft(), r.bottomLeft());
            }
        }
    };
    canvas.save();
    // Place rows are clipped below the header, so a partly scrolled row cannot paint over the
    // header. The header rows are drawn afterwards without a clip.
    canvas.setClipRect(QRect(0, FixedRows * RowHeight, viewport()->width(), viewport()->height()));
    for (int row = firstRow; row < std::min(RowCount(), lastVisible); ++row)
        drawRow(row);
    canvas.restore();
    for (int row = 0; row < std::min(FixedRows, RowCount()); ++row)
        drawRow(row);
    // The dragged reservation's target days: green when free, red when they collide.
    if (Drag.kind != TDragKind::None && Drag.row >= FixedRows && Drag.first <= Drag.last) {
        // The overlay stays out of the title column and the header rows.
        canvas.setClipRect(
            QRect(TitleWidth, FixedRows * RowHeight, viewport()->width(), viewport()->height()));
        // The target days may lie outside the shown columns. CellRect still gives their rectangle,
        // which the clip then cuts.
        const int from = int(StartDate.daysTo(Drag.first)) + 1, to = int(StartDate.daysTo(Drag.last)) + 1;
        const QRect target = CellRect(from, Drag.row).united(CellRect(to, Drag.row));
        QColor fill = Drag.free ? QColor(0, 200, 0, 110) : QColor(230, 0, 0, 110);
        canvas.fillRect(target, fill);
        canvas.setPen(QPen(Drag.free ? QColor(0, 140, 0) : QColor(200, 0, 0), 2));
        canvas.drawRect(target.adjusted(1, 1, -1, -1));
    }
}

void TCalTable::mousePressEvent(QMouseEvent* event) {
    const QPoint cell = CellAt(event->position().toPoint());
    // Only a press in a header row arms the sideways day drag. A press in a place row leaves
    // DragAnchor as it was.
    if (cell.y() >= 0 && cell.y() < FixedRows) DragAnchor = int(event->position().x());
    // A left press on a booked day takes hold of its reservation.
    if (event->button() == Qt::LeftButton && cell.y() >= FixedRows && cell.x() >= 1 &&
        Cells[std::size_t(cell.x())][std::size_t(cell.y())] != Background() && ReservationAt) {
        const int key = GetRowKey(cell.y());
        // A row without a place, or a day that ReservationAt finds no reservation for (an id of 0
        // or less), starts no drag.
        const TSpan span = key > 0 ? ReservationAt(key, DayOf(cell.x())) : TSpan();
        if (span.id <= 0) return;
        const QDate day = DayOf(cell.x());
        // The first and the last day are handles that change the days, the rest moves the stay. A
        // stay of two days has only the outer half of each as a handle, so that it can be moved;
        // with Shift held its first and last day are handles whole (a stay of one day: its last).
        const QRect pressed = CellRect(cell.x(), cell.y());
        const int x = int(event->position().x());
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        const bool twoDays = span.first.addDays(1) == span.last;
        Drag = {};
        // For example, a stay of two days: pressing the left half of its first day gives First,
        // and the right half gives Move. On its last day, the right half gives Last and the left
        // half gives Move. For a one-day stay, Shift gives Last, because Last is checked before
        // First.
        Drag.kind = shift && day == span.last                                               ? TDragKind::Last
                    : shift && day == span.first                                            ? TDragKind::First
                    : span.first == span.last                                               ? TDragKind::Move
                    : day == span.first && (!twoDays || x < pressed.left() + DayWidth / 2)  ? TDragKind::First
                    : day == span.last && (!twoDays || x >= pressed.left() + DayWidth / 2) ? TDragKind::Last
                                                                                           : TDragKind::Move;
        Drag.span = span;
        Drag.fromRow = Drag.row = cell.y();
        Drag.fromColumn = cell.x();
        Drag.first = span.first;
        Drag.last = span.last;
    }
}

void TCalTable::mouseMoveEvent(QMouseEvent* event) {
    if (Drag.kind != TDragKind::None) {
        const QPoint at = event->position().toPoint();
        // Outside the table the drag has no target: a drop there stores nothing.
        if (!viewport()->rect().contains(at)) {
            // Leaving the viewport repaints only once, the first time the target is dropped,
            // rather than on every move outside.
            if (Drag.row != -1 || !Drag.checked) {
                Drag.row = -1;
                Drag.free = false;
                Drag.checked = true;
                viewport()->update();
            }
            return;
        }
        // Rows and days counted from where the drag began.
        int row = at.y() / RowHeight;
        row = row >= FixedRows ? row + verticalScrollBar()->value() - FixedRows : row;
        if (at.y() < 0) row = -1;
        const int column = at.x() < TitleWidth ? 0 : 1 + (at.x() - TitleWidth) / DayWidth;
        // The offset is always taken from the press column and the original span. For example,
        // pressed in column 5 and now in column 8, a Move shifts both days by 3. The drag never
        // accumulates over moves.
        const int days = column - Drag.fromColumn;
        const int shownRow = Drag.row;
        const QDate shownFirst = Drag.first, shownLast = Drag.last;
        Drag.first = Drag.span.first;
        Drag.last = Drag.span.last;
        // First and Last drags keep the original row. Only a Move follows the pointer to another
        // row.
        Drag.row = Drag.fromRow;
        if (Drag.kind == TDragKind::Move) {
            Drag.row = row;
            Drag.first = Drag.span.first.addDays(days);
            Drag.last = Drag.span.last.addDays(days);
        } else if (Drag.kind == TDragKind::First) {
            Drag.first = Drag.span.first.addDays(days);
        } else {
            Drag.last = Drag.span.last.addDays(days);
        }
        // Most moves stay within one day cell: the target is asked about only when it changes.
        if (Drag.row == shownRow && Drag.first == shownFirst && Drag.last == shownLast && Drag.checked)
            return;
        const int key = GetRowKey(Drag.row);
        // The target is marked free only when it is a place row with a key, the days are in order,
        // and PeriodFree is set and agrees. Otherwise it is shown red.
        Drag.free = Drag.row >= FixedRows && key > 0 && Drag.first <= Drag.last && PeriodFree &&
                    PeriodFree(Drag.span.id, key, Drag.first, Drag.last);
        Drag.checked = true;
        viewport()->update();
        return;
    }
    // No header drag is armed. NoDrag is negative, so it stops here.
    if (DragAnchor <= 0) return;
    const int dx = int(event->position().x()) - DragAnchor;
    if (std::abs(dx) < DayWidth) return;
    Dragged = true;
    // For example, dx = 30 gives 2 days, and StartDate moves 2 days earlier. The anchor then moves
    // on by 28, so the spare 2 pixels count toward the next day. dx = -20 gives -1, so StartDate
    // moves one day later.
    const int days = dx / DayWidth;         // toward zero
    SetStartDate(StartDate.addDays(-days)); // to the right: earlier days
    DragAnchor += DayWidth * days;
    // The painted dots belong to the old days, so they are wiped once until Fill runs again.
    if (!Cleared) ClearAll();
    viewport()->update();
}

void TCalTable::wheelEvent(QWheelEvent* event) {
    // Up and down through the places; with Shift (or a sideways wheel) a week a notch through the days.
    const QPoint delta = event->angleDelta();
    const bool sideways = (event->modifiers() & Qt::ShiftModifier) || (delta.y() == 0 && delta.x() != 0);
    if (!sideways) {
        wheelRows_ += delta.y();
        // A standard notch of 120 gives 3 rows. Smaller steps from touchpads collect in wheelRows_
        // until they make a whole row.
        const int rows = wheelRows_ / 40; // three rows a notch
        wheelRows_ -= rows * 40;
        // Turning the wheel up, which gives a positive delta, scrolls toward the earlier rows.
        verticalScrollBar()->setValue(verticalScrollBar()->value() - rows);
        event->accept();
        return;
    }
    wheelDays_ += delta.y() != 0 ? delta.y() : delta.x();
    // One notch of 120 is one week. Any remainder waits for the next turn.
    const int weeks = wheelDays_ / 120;
    wheelDays_ -= weeks * 120;
    // While a reservation is being dragged, the days do not move, but the turn has still been used
    // up above.
    if (weeks != 0 && Drag.kind == TDragKind::None) {
        SetStartDate(StartDate.addDays(-7 * weeks)); // turned away from the user: earlier days
        if (!Cleared) ClearAll();
        if (OnDayChanged) OnDayChanged(StartDate);
        viewport()->update();
    }
    event->accept();
}

void TCalTable::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && Drag.kind != TDragKind::None) {
        Drag = {};
        viewport()->update();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TCalTable::mouseReleaseEvent(QMouseEvent* event) {
    if (Drag.kind != TDragKind::None) {
        // Drag is copied and reset before any check, so the overlay disappears however the drop
        // ends. The callbacks see no drag in progress.
        const TReservationDrag drop = Drag;
        Drag = {};
        viewport()->update();
        // Days and places the user does not see are never where a stay lands: let go outside the
        // table, the drag is given up as Escape gives it up.
        if (!viewport()->rect().contains(event->position().toPoint())) return;
        const int key = GetRowKey(drop.row);
        const bool moved =
            drop.row != drop.fromRow || drop.first != drop.span.first || drop.last != drop.span.last;
        // A drop that changed nothing, or that ended with a button other than the left one, stores
        // nothing and says nothing.
        if (!moved || event->button() != Qt::LeftButton) return;
        // The target is a header row or a row without a place key.
        if (drop.row < FixedRows || key <= 0) {
            if (OnDropRefused) OnDropRefused(QStringLiteral("Varausta ei voi siirtää taulukon ulkopuolelle"));
            return;
        }
        // A First drag past the last day, or a Last drag before the first, reverses the days.
        if (drop.first > drop.last) {
            if (OnDropRefused) OnDropRefused(QStringLiteral("Loppupvm. pitää olla suurempi kuin Alkupvm."));
            return;
        }
        if (OnReservationDropped) OnReservationDropped(drop.span.id, key, drop.first, drop.last);
        return;
    }
    // A header drag reports the new first day once, at release, not on every step.
    if (Dragged) {
        if (!Cleared) ClearAll();
        Dragged = false;
        if (OnDayChanged) OnDayChanged(StartDate);
        viewport()->update();
    }
    DragAnchor = NoDrag;
    const QPoint cell = CellAt(event->position().toPoint());
    // A right click on a day cell of a place row asks for a booking on that day.
    if (event->button() == Qt::RightButton && cell.y() >= FixedRows && cell.x() >= 1) {
        // A row without a place books nothing.
        const int key = GetRowKey(cell.y());
        if (key > 0 && OnBooking) OnBooking(key, DayOf(cell.x()));
    }
}

void TCalTable::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Columns are fitted before the scroll range is recomputed. Rows and columns are independent,
    // so the order only matters for a single repaint.
    FitColumns();
    UpdateScrollRange();
}

void TCalTable::FitColumns() {
    // For example, a 200-pixel viewport with 10 columns sums to 50 + 9 × 14 = 176, and (14 + 200 -
    // 176) / 14 adds 2 columns, the last only partly shown. At 100 pixels, the sum passes 100
    // before column 5, so 5 columns are kept.
    const int width = viewport()->width();
    int sum = 0;
    for (int i = 0; i < ColumnCount(); ++i) {
        if (sum > width) {
            SetColumnCount(i);
            return;
        }
        sum += i == 0 ? TitleWidth : DayWidth;
    }
    const int before = ColumnCount();
    SetColumnCount(ColumnCount() + (DayWidth + width - sum) / DayWidth);
    // The new days show their reservations at once (after the resize has settled).
    if (ColumnCount() > before && OnColumnsAdded)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (OnColumnsAdded) OnColumnsAdded();
            },
            Qt::QueuedConnection);
}

bool TCalTable::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QPoint cell = CellAt(help->pos());
        QString text;
        // Tooltips appear only over booked day cells of place rows, and only when a DayDetails
        // callback is set. A row without a place key gets none.
        if (cell.y() >= FixedRows && cell.x() >= 1 && cell.x() < ColumnCount() &&
            Cells[std::size_t(cell.x())][std::size_t(cell.y())] != Background() && DayDetails) {
            const int key = GetRowKey(cell.y());
            if (key > 0) text = DayDetails(key, DayOf(cell.x()));
            if (!text.isEmpty() && !DragHint.isEmpty()) text += u'\n' + DragHint;
        }
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport(), CellRect(cell.x(), cell.y()));
        // The ToolTip event counts as handled either way, so the scroll area does not show a
        // tooltip of its own.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
