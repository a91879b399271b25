/*
 * Steps a date field through the calendar by days, months or years, as the cursor's section
 * chooses, so a step never wraps within one month.
 */
#include "ui/controls/DateEdit.h"

void StepThroughCalendar(QDateTimeEdit* edit, int steps) {
    const QDate day = edit->date();
    QDate next;
    switch (edit->currentSection()) {
    case QDateTimeEdit::MonthSection:
        next = day.addMonths(steps);
        break;
    case QDateTimeEdit::YearSection:
        next = day.addYears(steps);
        break;
    default:
        next = day.addDays(steps);
        break;
    }
    // A step beyond the field's allowed range leaves the date unchanged.
    if (next < edit->minimumDate() || next > edit->maximumDate()) return;
    const QDateTimeEdit::Section section = edit->currentSection();
    edit->setDate(next);
    // The cursor stays in the section it was stepping.
    if (section != QDateTimeEdit::NoSection) edit->setSelectedSection(section);
}
