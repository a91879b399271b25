// A date field whose arrow keys and wheel step through the calendar: Up on a month's last day goes
// to the next month's first, Down on the 1st to the month before (the day, month or year the cursor
// is in is stepped, the others following), never round within one month.
#pragma once

#include <QDateEdit>

class QDateTimeEdit;

// Steps the field's date by days, months or years, as its current section says.
void StepThroughCalendar(QDateTimeEdit* edit, int steps);

class TDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget* parent = nullptr) : QDateEdit(parent) {}
    explicit TDateEdit(const QDate& date, QWidget* parent = nullptr) : QDateEdit(date, parent) {}
    void stepBy(int steps) override { StepThroughCalendar(this, steps); }

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};
