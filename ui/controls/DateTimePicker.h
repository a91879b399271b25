// A date picker with a drop-down calendar that says when the user has chosen a day: when the
// calendar closes, when the day is stepped with the arrow keys or the wheel (through the calendar,
// as TDateEdit), and when a typed day is whole (Enter, Tab, leaving the field). The picker shows days only; its value
// keeps a time of day that choosing a day does not change.
#pragma once

#include <QDateTimeEdit>

class TDateTimePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit TDateTimePicker(const QDateTime& value, QWidget* parent = nullptr);

    // The chosen day at the picker's time of day.
    QDateTime Value() const { return QDateTime(date(), timeOfDay_); }
    void SetValue(const QDateTime& value);

    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

signals:
    // The drop-down calendar has closed (a day was chosen in it, or it was dismissed).
    void CloseUp();
    // The shown value was stepped by a key or the wheel.
    void Stepped();
    // A typed day is whole: Tab or Shift+Tab took the cursor on (Enter and leaving the field say
    // editingFinished).
    void Committed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;

private:
    void WatchCalendar();
    QWidget* watchedPopup_ = nullptr;
    QTime timeOfDay_;
};
