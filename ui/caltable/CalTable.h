// The calendar table of the "Taulu" tab: one row per place of the map, one 14-pixel column per
// day, a green dot on each day a place is reserved. The two header rows (the month's name spelt
// one letter a day, and the day numbers) are dragged sideways to move through time; the table
// adds day columns as it grows wider; a right click on a place's day asks for its booking.
#pragma once

#include "map/model/Kartta.h"

#include <QAbstractScrollArea>
#include <QDate>
#include <QRgb>
#include <QStringList>
#include <functional>
#include <vector>

class TCalTable : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int DayWidth = 14, TitleWidth = 50, RowHeight = 15, FixedRows = 2;
    static constexpr int NoDrag = -53737;
    static constexpr QRgb Reserved = 0xFF008000; // green
    // With changeover days: the last day of a leaving stay, a green dot's left half; and a day that
    // one stay leaves and another arrives on, both halves apart.
    static constexpr QRgb Leaving = 0xFF008001, Changeover = 0xFF008002;

    explicit TCalTable(QWidget* parent);

    bool Cleared = true;
    bool Dragged = false;
    std::vector<std::vector<QRgb>> Cells; // by column, then row
    QStringList RowLabels;
    std::vector<int> RowKeys;
    int DragAnchor = NoDrag;
    QDate StartDate;
    // A right click on a place's day; the first day moved by dragging the header.
    // How a stay is dragged, added under a booked day's details when the mouse rests on it.
    QString DragHint;
    std::function<void(int placeId, const QDate& day)> OnBooking;
    std::function<void(const QDate& day)> OnDayChanged;
    // Day columns added by widening the table: their reservations are asked for.
    std::function<void()> OnColumnsAdded;
    // What the mouse resting on a place's day shows: that day's reservation (empty: nothing).
    std::function<QString(int placeId, const QDate& day)> DayDetails;

    // Dragging a reservation: its days to another row or day move it; its first or last day
    // extends or shortens it. The table asks which reservation a booked day belongs to, whether
    // the target days are free (shown green, or red when they collide) and, at the drop, to store
    // the new place and days. Escape gives the drag up.
    struct TSpan {
        int id = 0;
        QDate first, last;
    };
    std::function<TSpan(int placeId, const QDate& day)> ReservationAt;
    std::function<bool(int reservation, int placeId, const QDate& first, const QDate& last)> PeriodFree;
    std::function<void(int reservation, int placeId, const QDate& first, const QDate& last)>
        OnReservationDropped;
    // A drop that is no place and days (past the table's rows, or the days reversed): told, nothing stored.
    std::function<void(const QString& why)> OnDropRefused;
    enum class TDragKind { None, Move, First, Last };
    struct TReservationDrag {
        TDragKind kind = TDragKind::None;
        TSpan span;
        int fromRow = 0, fromColumn = 0;
        int row = 0;       // the target row (may be outside the place rows)
        QDate first, last; // the target days
        bool free = true;
        bool checked = false; // free tells of the target days shown
    } Drag;

    int ColumnCount() const { return int(Cells.size()); }
    int RowCount() const { return int(RowKeys.size()); }
    QRgb Background() const;

    void SetPlaceCount(int n) { SetRowCount(n + FixedRows); }
    void SetRowCount(int n);
    void SetColumnCount(int n);
    void SetRowLabel(int row, const QString& text);
    void SetRowKey(int row, int key);
    int GetRowKey(int row) const;
    int FindRow(int key) const;
    void SetStartDate(const QDate& date);
    QDate LastDate() const { return StartDate.addDays(ColumnCount() - 2); }
    void ClearAll();
    // Paints the reservations (each day of each that falls on a shown day, in its place's row); with
    // changeover days a stay's last day is its departure morning, drawn as half a dot.
    void Fill(std::vector<TVaraus> list, bool changeoverDays = false);
    void SetCell(int column, int row, QRgb colour);

    // The day a column shows; the letter of the month row over a day.
    QDate DayOf(int column) const { return StartDate.addDays(column - 1); }
    static QChar MonthLetter(const QDate& day);
    // The cell under a point of the viewport, (-1, -1) outside; the rectangle of a cell.
    QPoint CellAt(QPoint at) const;
    QRect CellRect(int column, int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int wheelRows_ = 0, wheelDays_ = 0; // turns of the wheel not yet a row or a week
    void FitColumns();
    void UpdateScrollRange();
    int ColumnLeft(int column) const;
};
