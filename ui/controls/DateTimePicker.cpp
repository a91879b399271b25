/*
 * A calendar-popup date edit that reports when a day is chosen: each show looks for the calendar's
 * pop-up window and filters it so that its hiding emits CloseUp, steps emit Stepped only when the
 * date changes, and Tab moves emit Committed.
 */
#include "ui/controls/DateTimePicker.h"

#include "ui/controls/DateEdit.h"

#include <QCalendarWidget>
#include <QEvent>

TDateTimePicker::TDateTimePicker(const QDateTime& value, QWidget* parent)
    : QDateTimeEdit(value, parent), timeOfDay_(value.time()) {
    setCalendarPopup(true);
}

void TDateTimePicker::SetValue(const QDateTime& value) {
    // The time is kept apart, so Value rejoins it to whatever day is chosen.
    timeOfDay_ = value.time();
    setDate(value.date());
}

void TDateTimePicker::showEvent(QShowEvent* event) {
    QDateTimeEdit::showEvent(event);
    WatchCalendar();
}

void TDateTimePicker::WatchCalendar() {
    // The calendar lies in a pop-up window of its own, made when first asked for.
    QCalendarWidget* calendar = calendarWidget();
    QWidget* popup = calendar ? calendar->window() : nullptr;
    // Until the calendar sits in a pop-up of its own, or when that pop-up is already watched,
    // nothing changes.
    if (!popup || popup == watchedPopup_ || popup == window()) return;
    if (watchedPopup_) watchedPopup_->removeEventFilter(this);
    watchedPopup_ = popup;
    popup->installEventFilter(this);
}

void TDateTimePicker::stepBy(int steps) {
    const QDateTime before = dateTime();
    StepThroughCalendar(this, steps);
    if (dateTime() != before) emit Stepped();
}

QAbstractSpinBox::StepEnabled TDateTimePicker::stepEnabled() const {
    return StepUpEnabled | StepDownEnabled;
}

bool TDateTimePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedPopup_ && event->type() == QEvent::Hide) emit CloseUp();
    return QDateTimeEdit::eventFilter(watched, event);
}

bool TDateTimePicker::focusNextPrevChild(bool next) {
    const bool moved = QDateTimeEdit::focusNextPrevChild(next);
    emit Committed();
    return moved;
}

