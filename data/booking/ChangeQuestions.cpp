/*
 * Runs a save again and again until it stores or the user stops, asking about each set of
 * reservations it meets and passing every approved id into the next try. It also builds and asks
 * the price question, which is asked only when new terms give a price whose cents differ from the
 * stored one.
 */
#include "data/booking/ChangeQuestions.h"

#include "base/Exceptions.h"
#include "data/booking/BookingTab.h"
#include "data/booking/Receipt.h"
#include "data/db/Prices.h"
#include "i18n/MessageTable.h"
#include "ui/controls/Messages.h"

// accepted only grows: the ids approved in every earlier round are passed again on each try, so a
// reservation approved once stays approved in later rounds.
bool SaveAskingOverlaps(const std::function<TSaveTry(const std::vector<int>& accepted)>& save) {
    std::vector<int> accepted;
    for (;;) {
        TSaveTry tried;
        try {
            tried = save(accepted);
        } catch (const EDatabaseError& e) {
            // Only a lock wait timeout becomes a message and false; any other database error
            // reaches the caller unchanged.
            if (e.Code() != EDatabaseError::LockWaitTimeout) throw;
            ShowMessage(Translate(QStringLiteral("Paikkaa varataan parhaillaan toisella työpisteellä. Yritä "
                                                 "hetken kuluttua uudelleen.")));
            return false;
        }
        if (tried.stored) return true;
        // A try that neither stored nor met anything leaves nothing to ask, so false ends the loop
        // instead of retrying the same save.
        if (tried.ended || tried.collisions.empty()) return false;
        if (!AskYesNo(TBookingTab::CollisionQuestion(tried.collisions))) return false;
        for (const TReservationCollision& c : tried.collisions)
            accepted.push_back(c.id);
    }
}

namespace {
QString Euros(const QString& stored) {
    // A stored text that ParseCents rejects is shown as it stands, with the euro sign added.
    const std::optional<qint64> cents = ParseCents(stored);
    return (cents ? CentsDisplay(*cents) : stored) + QStringLiteral(" €");
}
} // namespace

QString PriceQuestion(const QString& stored, const TStayPrice& price, const QString& heading) {
    QStringList lines;
    if (!heading.isEmpty()) lines << heading;
    lines << Translate(QStringLiteral("Hinta muuttui:")) + u' ' + Euros(stored) + QStringLiteral(" → ") +
                 CentsDisplay(price.cents) + QStringLiteral(" €");
    for (const TPriceLine& line : price.lines)
        lines << PriceLineText(line);
    lines << Translate(QStringLiteral("Otetaanko uusi hinta?"));
    return lines.join(u'\n');
}

QString PriceOnNewTerms(TConnection& db, const QString& stored, int category, int place, const QDate& first,
                        const QDate& last, const QString& heading) {
    const std::optional<TStayPrice> price = TPrices(db).PriceFor(category, place, first, last);
    // An unparsable stored price gives an empty optional, which never equals price->cents, so the
    // user is asked.
    if (!price || ParseCents(stored) == price->cents) return stored;
    // Yes gives the new price written by CentsText; no keeps the stored text exactly.
    return AskYesNo(PriceQuestion(stored, *price, heading)) ? CentsText(price->cents) : stored;
}
