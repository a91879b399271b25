/*
 * Keeps calendar settings and booking channels in the database and reads the channels' calendars
 * into reservations. Open loads the folder, the name flag and the read interval into the fields,
 * and Save stores them and reports them through SettingsSaved. The channel list is rebuilt from
 * TCalendars after every change, and each row keeps its channel id in column 0's user data, which
 * removal reads back. ReadChannels fetches and parses each channel's calendar, asks TCalendars for
 * a plan and confirms any release with the user before applying it, then returns one text that
 * sums up the outcome. Database errors are shown or added to that text, and they do not close the
 * window.
 */
#include "app/FormKalenterit.h"

#include "base/DialogSeam.h"
#include "base/Exceptions.h"
#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"
#include "ui/controls/WindowPlace.h"

#include <QCheckBox>
#include <QScopeGuard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Both days come from TCalendars::DaysOf in d.M.yyyy form, joined by an en dash (U+2013), as the
// conflict lines in ReadChannels show them.
QString Days(const TCalendarEvent& e) {
    QDate first, last;
    TCalendars::DaysOf(e, &first, &last);
    return first.toString(QStringLiteral("d.M.yyyy")) + QChar(0x2013) + last.toString(QStringLiteral("d.M.yyyy"));
}
} // namespace

TFormKalenterit::TFormKalenterit(QWidget* owner, TConnection& db) : QWidget(owner, Qt::Tool), db_(db) {
    KeepWindowPlace(this);
    setObjectName(QStringLiteral("FormKalenterit"));
    setWindowTitle(QStringLiteral("Kalenterit"));
    LabelKansio = NewLabel(this, "LabelKansio", QStringLiteral("Kalenterien kansio"));
    EditKansio = Named(new QLineEdit(this), "EditKansio");
    ButtonSelaa = NewButton(this, "ButtonSelaa", QStringLiteral("Selaa..."));
    CheckNimet = Named(new QCheckBox(QStringLiteral("Asiakkaan nimi tapahtumiin"), this), "CheckNimet");
    LabelMinuutit = NewLabel(this, "LabelMinuutit", QStringLiteral("Kanavat luetaan minuutin välein (0: pyydettäessä)"));
    SpinMinuutit = Named(new QSpinBox(this), "SpinMinuutit");
    // The range is 0 to 1440 minutes, so reads are at most a day apart; the label says 0 means
    // reading only on demand.
    SpinMinuutit->setRange(0, 24 * 60);
    ButtonTallenna = NewButton(this, "ButtonTallenna", QStringLiteral("Tallenna"));
    ButtonKirjoita = NewButton(this, "ButtonKirjoita", QStringLiteral("Kirjoita kalenterit"));
    LabelKanavat = NewLabel(this, "LabelKanavat", QStringLiteral("Varauskanavat"));
    ListKanavat = Named(new QTreeWidget(this), "ListKanavat");
    ListKanavat->setRootIsDecorated(false);
    ListKanavat->setAllColumnsShowFocus(true);
    ListKanavat->setHeaderLabels({Translate(QStringLiteral("Paikka")), Translate(QStringLiteral("Kanava")),
                                  Translate(QStringLiteral("Osoite")), Translate(QStringLiteral("Luettu"))});
    LabelPaikka = NewLabel(this, "LabelPaikka", QStringLiteral("Paikka"));
    EditPaikka = Named(new QLineEdit(this), "EditPaikka");
    LabelNimi = NewLabel(this, "LabelNimi", QStringLiteral("Kanava"));
    EditNimi = Named(new QLineEdit(this), "EditNimi");
    LabelOsoite = NewLabel(this, "LabelOsoite", QStringLiteral("Osoite"));
    EditOsoite = Named(new QLineEdit(this), "EditOsoite");
    ButtonLisaa = NewButton(this, "ButtonLisaa", QStringLiteral("Lisää kanava"));
    ButtonPoista = NewButton(this, "ButtonPoista", QStringLiteral("Poista kanava"));
    ButtonLue = NewButton(this, "ButtonLue", QStringLiteral("Lue kanavat"));
    ButtonSulje = NewButton(this, "ButtonSulje", QStringLiteral("Sulje"));

    auto* layout = new QVBoxLayout(this);
    auto* folder = new QHBoxLayout;
    folder->addWidget(LabelKansio);
    folder->addWidget(EditKansio, 1);
    folder->addWidget(ButtonSelaa);
    layout->addLayout(folder);
    layout->addWidget(CheckNimet);
    auto* minutes = new QHBoxLayout;
    minutes->addWidget(LabelMinuutit);
    minutes->addWidget(SpinMinuutit);
    minutes->addStretch(1);
    minutes->addWidget(ButtonTallenna);
    minutes->addWidget(ButtonKirjoita);
    layout->addLayout(minutes);
    layout->addWidget(LabelKanavat);
    layout->addWidget(ListKanavat, 1);
    auto* fields = new QHBoxLayout;
    fields->addWidget(LabelPaikka);
    fields->addWidget(EditPaikka);
    fields->addWidget(LabelNimi);
    fields->addWidget(EditNimi);
    fields->addWidget(LabelOsoite);
    fields->addWidget(EditOsoite, 1);
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonLisaa);
    buttons->addWidget(ButtonPoista);
    buttons->addWidget(ButtonLue);
    buttons->addStretch(1);
    buttons->addWidget(ButtonSulje);
    layout->addLayout(buttons);
    resize(760, 420);

    // An empty result, as when the folder dialog is cancelled, keeps the folder already typed.
    connect(ButtonSelaa, &QPushButton::clicked, this, [this] {
        const QString chosen =
            Dialogs().Folder(this, Translate(QStringLiteral("Kalenterien kansio")), EditKansio->text());
        if (!chosen.isEmpty()) EditKansio->setText(chosen);
    });
    connect(ButtonTallenna, &QPushButton::clicked, this, &TFormKalenterit::Save);
    connect(ButtonKirjoita, &QPushButton::clicked, this, &TFormKalenterit::WriteNow);
    connect(ButtonLisaa, &QPushButton::clicked, this, &TFormKalenterit::AddChannel);
    // The channel id comes from the row's user data set in ShowChannels. The list is read again
    // even when the removal failed, so it always shows what the database holds.
    connect(ButtonPoista, &QPushButton::clicked, this, [this] {
        QTreeWidgetItem* item = ListKanavat->currentItem();
        if (!item) return;
        if (!AskYesNo(Translate(QStringLiteral("Poistetaanko kanava %1? Sen varaukset jäävät.")).arg(item->text(1))))
            return;
        try {
            TCalendars(db_).RemoveChannel(item->data(0, Qt::UserRole).toInt());
        } catch (const EDatabaseError& e) {
            ShowError(e.Message());
        }
        ShowChannels();
    });
    // The on-demand read is not quiet, so every channel gets a line. When a read is already
    // running, ReadChannels returns empty text and the message shows nothing new.
    connect(ButtonLue, &QPushButton::clicked, this, [this] { ShowMessage(ReadChannels(false)); });
    connect(ButtonSulje, &QPushButton::clicked, this, &QWidget::hide);
    ApplyLanguage(this);
}

void TFormKalenterit::Open() {
    // If the settings fail to load, the fields keep their previous values, but the channels are
    // still listed and the window still opens.
    try {
        const TCalendarSettings s = ReadCalendarSettings(db_);
        EditKansio->setText(s.folder);
        CheckNimet->setChecked(s.names);
        SpinMinuutit->setValue(s.minutes);
    } catch (const EDatabaseError& e) {
        ShowError(e.Message());
    }
    ShowChannels();
    show();
    raise();
    activateWindow();
}

void TFormKalenterit::ShowChannels() {
    // Clearing first means a failed query leaves an empty list rather than a stale one.
    ListKanavat->clear();
    try {
        for (const TChannel& c : TCalendars(db_).Channels()) {
            // Columns: the place's name (or its number when the name is empty), the channel's
            // name, its address, and the last read time, which stays blank while the time is
            // invalid.
            auto* item = new QTreeWidgetItem(
                ListKanavat, {c.placeName.isEmpty() ? QString::number(c.place) : c.placeName, c.name, c.address,
                              c.read.isValid() ? c.read.toString(QStringLiteral("d.M.yyyy HH:mm")) : QString()});
            item->setData(0, Qt::UserRole, c.id);
        }
    } catch (const EDatabaseError& e) {
        ShowError(e.Message());
    }
    // The columns are sized after filling, and also after an error.
    for (int c = 0; c < ListKanavat->columnCount(); ++c)
        ListKanavat->resizeColumnToContents(c);
}

void TFormKalenterit::Save() {
    TCalendarSettings s{EditKansio->text().trimmed(), CheckNimet->isChecked(), SpinMinuutit->value()};
    // On failure Save returns before SettingsSaved, so listeners only hear of settings that were
    // stored.
    try {
        StoreCalendarSettings(db_, s);
    } catch (const EDatabaseError& e) {
        ShowError(e.Message());
        return;
    }
    if (SettingsSaved) SettingsSaved(s);
}

void TFormKalenterit::WriteNow() {
    // A failed save is shown but does not stop the write, because WriteAll takes the folder and
    // the name flag straight from the fields.
    Save();
    const QString folder = EditKansio->text().trimmed();
    if (folder.isEmpty()) {
        ShowMessage(Translate(QStringLiteral("Valitse ensin kalenterien kansio.")));
        return;
    }
    QString error;
    int written = 0;
    try {
        written = TCalendars(db_).WriteAll(folder, CheckNimet->isChecked(), &error);
    } catch (const EDatabaseError& e) {
        error = e.Message();
    }
    // An error is shown only when nothing was written. If some calendars were written, the count
    // message is shown instead, whatever error text came back.
    if (written == 0 && !error.isEmpty())
        ShowError(Translate(QStringLiteral("Kalentereita ei voitu kirjoittaa:")) + u' ' + error);
    else
        ShowMessage(Translate(QStringLiteral("%1 kalenteria kirjoitettiin kansioon %2.")).arg(written).arg(folder));
}

void TFormKalenterit::AddChannel() {
    const QString placeText = EditPaikka->text().trimmed(), name = EditNimi->text().trimmed(),
                  address = EditOsoite->text().trimmed();
    // All three fields are needed after trimming; otherwise nothing is looked up.
    if (placeText.isEmpty() || name.isEmpty() || address.isEmpty()) {
        ShowMessage(Translate(QStringLiteral("Anna paikka, kanavan nimi ja kalenterin osoite.")));
        return;
    }
    try {
        // The place by its name, or by its number.
        ResultSet r = db_.Execute(Statement("SELECT id FROM paikka WHERE nimi=") + Value(placeText) +
                                  " ORDER BY id LIMIT 1");
        // Fallback by number: "12" is first tried as a name, then as id 12. Text that is not a
        // number converts to 0, so id 0 is looked up.
        if (r.rows.empty()) r = db_.Execute(Statement("SELECT id FROM paikka WHERE id=") + Value(placeText.toInt()));
        if (r.rows.empty()) {
            ShowMessage(Translate(QStringLiteral("Paikkaa ei löydy")));
            return;
        }
        TCalendars(db_).AddChannel(r.rows[0].Text(0).toInt(), name, address);
    } catch (const EDatabaseError& e) {
        ShowError(e.Message());
        return;
    }
    // Only the channel fields are cleared; the place stays, ready for another channel of the same
    // place.
    EditNimi->clear();
    EditOsoite->clear();
    ShowChannels();
}

QString TFormKalenterit::ReadChannels(bool quiet) {
    // A calendar is fetched while the window goes on drawing itself: a second read meanwhile (a click,
    // the timer) waits for the next turn.
    if (reading_) return {};
    // The scope guard below clears reading_ and re-enables the button on every return, including
    // the early return on a database error.
    reading_ = true;
    ButtonLue->setEnabled(false);
    const auto done = qScopeGuard([this] {
        reading_ = false;
        ButtonLue->setEnabled(true);
    });
    // told collects one line per channel and per conflict. stored records whether any channel
    // changed reservations, so ReservationsChanged is called once at the end, not once per
    // channel.
    QStringList told;
    bool stored = false;
    std::vector<TChannel> channels;
    try {
        channels = TCalendars(db_).Channels();
    } catch (const EDatabaseError& e) {
        // When the channel list cannot be read, only its message is returned and no calendar is
        // fetched.
        return e.Message();
    }
    for (const TChannel& channel : channels) {
        // Every line names its channel as "name (place)", with the place number when the place has
        // no name.
        const QString who = channel.name + QStringLiteral(" (") +
                            (channel.placeName.isEmpty() ? QString::number(channel.place) : channel.placeName) + u')';
        QString error;
        const QByteArray ics = FetchCalendar(channel.address, &error);
        std::vector<TCalendarEvent> events;
        // The calendar is parsed only when the fetch succeeded, so a fetch error and a parse error
        // each give the channel one line and skip it.
        if (error.isEmpty()) events = ParseCalendar(ics, &error);
        if (!error.isEmpty()) {
            told << who + QStringLiteral(": ") + Translate(QStringLiteral("Kalenteria ei voitu lukea:")) + u' ' + error;
            continue;
        }
        try {
            TCalendars calendars(db_);
            // The plan is made first so that vanished reservations can be listed in the question
            // before Apply runs; release stays false when nothing vanished or the user declines.
            // The question is asked even on a quiet read.
            const TCalendars::TPlan plan = calendars.Plan(channel, events);
            bool release = false;
            if (!plan.vanished.empty()) {
                QStringList numbers;
                for (int id : plan.vanished)
                    numbers << QString::number(id);
                release = AskYesNo(Translate(QStringLiteral("Kanavan %1 kalenterista on poistunut %2 varausta (nro %3). "
                                                            "Vapautetaanko niiden päivät?"))
                                       .arg(who)
                                       .arg(plan.vanished.size())
                                       .arg(numbers.join(QStringLiteral(", "))));
            }
            const TCalendars::TRead read = calendars.Apply(channel, plan, release, Employee);
            stored = stored || read.added || read.changed || read.released;
            // On a quiet read, a channel that added, changed and released nothing and met no
            // conflict adds no line.
            if (quiet && !read.added && !read.changed && !read.released && read.conflicts.empty()) continue;
            told << who + QStringLiteral(": ") +
                        Translate(QStringLiteral("%1 uutta, %2 muuttunutta, %3 vapautettua"))
                            .arg(read.added)
                            .arg(read.changed)
                            .arg(read.released);
            // Each conflict gets its own line: the other reservation's number and customer, then
            // the event's summary and days.
            for (const TCalendars::TConflict& c : read.conflicts)
                told << Translate(QStringLiteral("Ei tallennettu, päällekkäin varauksen nro %1 (%2) kanssa: %3 %4"))
                            .arg(c.other.id)
                            .arg(c.other.customer, c.event.summary, Days(c.event));
        } catch (const EDatabaseError& e) {
            // A database error ends only this channel's read; the remaining channels are still
            // read.
            told << who + QStringLiteral(": ") + e.Message();
        }
    }
    // The list is redrawn once, after all channels, whatever their outcome.
    ShowChannels();
    if (stored && ReservationsChanged) ReservationsChanged();
    // On a quiet read with no channels, empty text is returned.
    if (channels.empty() && !quiet) told << Translate(QStringLiteral("Yhtään kanavaa ei ole lisätty."));
    return told.join(u'\n');
}
