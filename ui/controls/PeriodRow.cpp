/*
 * Builds the two labelled date pickers of a period in four columns of the given grid row, wiring
 * each picker's date change to the caller's callback.
 */
#include "ui/controls/PeriodRow.h"

#include "ui/controls/DateEdit.h"
#include "ui/controls/NamedControls.h"

#include <QDateEdit>
#include <QGridLayout>

TPeriodRow NewPeriodRow(QWidget* owner, QGridLayout* grid, int row, const std::function<void()>& changed) {
    // The lambda holds changed by reference only while the row is built; each connection copies
    // it, so the callback lives on after this function returns.
    auto picker = [owner, &changed](const char* name) {
        auto* p = Named(new TDateEdit(owner), name);
        p->setCalendarPopup(true);
        p->setDisplayFormat(QStringLiteral("d.M.yyyy"));
        QObject::connect(p, &QDateEdit::dateChanged, owner, [changed] { changed(); });
        return p;
    };
    const TPeriodRow r{NewLabel(owner, "LabelAlku", QStringLiteral("Alkaen")), picker("DateEditAlku"),
                       NewLabel(owner, "LabelLoppu", QStringLiteral("Päättyen")), picker("DateEditLoppu")};
    grid->addWidget(r.LabelAlku, row, 0);
    grid->addWidget(r.DateEditAlku, row, 1);
    grid->addWidget(r.LabelLoppu, row, 2);
    grid->addWidget(r.DateEditLoppu, row, 3);
    return r;
}
