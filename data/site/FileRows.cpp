// The attached files' rows, kept by the management window.
#include "data/booking/FormSQL.h"

#include "data/booking/LoginRecord.h"
#include "data/site/AttachedFiles.h"
#include "i18n/MessageTable.h"
#include "ui/controls/Messages.h"

#include <QFile>

namespace {
// The owner's column and id: the first of customer, place and reservation whose id is above 0.
std::pair<const char*, QString> OwnerOf(const QString& customerId, const QString& placeId,
                                        const QString& reservationId) {
    // The order decides the owner. With customer "5" and place "7", rows are matched by
    // asiakkaat=5. An empty or non-numeric id reads as 0 and is passed over.
    if (customerId.toLongLong() > 0) return {"asiakkaat", customerId};
    if (placeId.toLongLong() > 0) return {"paikka", placeId};
    if (reservationId.toLongLong() > 0) return {"varaukset", reservationId};
    // A null column tells callers that no owner was given, and they then change nothing.
    return {nullptr, QString()};
}
} // namespace

// Records an attached file. A new file gets a full row naming all three owner ids, the current
// user and the time. For an existing file, only its comment and time are renewed.
void TFormSQL::LisaaTiedosto(const QString& customerId, const QString& placeId, bool isNew,
                             const QString& comment, const QString& storedName,
                             const QString& reservationId) {
    if (isNew) {
        RunQuery(
            ZQueryTiedostot, 0, false,
            Statement(
                "INSERT INTO tiedostot (asiakkaat,paikka,varaukset,tiedosto,lisatty,tallentaja,kommentti) "
                "VALUES (") +
                Value(customerId) + "," + Value(placeId) + "," + Value(reservationId) + "," +
                Value(storedName) + ",CURRENT_TIMESTAMP()," + Value(CurrentLogin().CurrentUserId) + "," +
                Value(comment) + ")");
        return;
    }
    // An update finds the row by its owner's column and the stored name, so without any positive
    // id there is no row to update.
    const auto [column, id] = OwnerOf(customerId, placeId, reservationId);
    if (!column) return;
    RunQuery(ZQueryTiedostot, 0, false,
             Statement("UPDATE tiedostot SET kommentti=") + Value(comment) +
                 ",lisatty=CURRENT_TIMESTAMP() WHERE " + QString::fromLatin1(column) + "=" + Value(id) +
                 " AND tiedosto=" + Value(storedName));
}

bool TFormSQL::PoistaTiedosto(const QString& customerId, const QString& placeId, const QString& storedName,
                              const QString& folder, const QString& reservationId) {
    // Nothing changes unless the user answers yes, and false tells the caller no deletion
    // happened.
    if (!AskYesNo(Translate(QStringLiteral("Haluatko poistaa tiedoston ")) + storedName)) return false;
    const auto [column, id] = OwnerOf(customerId, placeId, reservationId);
    if (!column) return false;
    // A name that would lead out of the folder is never touched on the disk; its row goes.
    const QString shown = folder + u'/' + storedName;
    const std::optional<QString> path = AttachmentPath(folder, storedName);
    // The disk file and the row are handled apart. A failed removal only shows a message, and the
    // row is still deleted.
    if (path && QFile::remove(*path))
        ShowMessage(shown + Translate(QStringLiteral(" Poistettu!")));
    else
        ShowMessage(shown + Translate(QStringLiteral(" Ei voitu poistaa levyltä")));
    const QString owner = QString::fromLatin1(column);
    RunQuery(ZQueryTiedostot, 0, false,
             Statement(QStringLiteral("DELETE FROM tiedostot WHERE ") + owner + "=") + Value(id) +
                 " AND tiedosto=" + Value(storedName));
    // The file list is reloaded for the same owner, so the view drops the removed row.
    RefreshFiles(Statement(QStringLiteral(" WHERE ") + owner + "=") + Value(id));
    return true;
}
