// "Alkaen" and "Päättyen" with a drop-down day picker each, side by side in a row of a window's
// grid: the period a window asks about. A change of either day calls back.
#pragma once

#include <functional>

class QDateEdit;
class QGridLayout;
class QLabel;
class QWidget;

struct TPeriodRow {
    QLabel* LabelAlku = nullptr;
    QDateEdit* DateEditAlku = nullptr;
    QLabel* LabelLoppu = nullptr;
    QDateEdit* DateEditLoppu = nullptr;
};
TPeriodRow NewPeriodRow(QWidget* owner, QGridLayout* grid, int row, const std::function<void()>& changed);
