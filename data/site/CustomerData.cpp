/*
 * Gathers one customer's rows from many tables into a text report and packs it, with the attached
 * files, into a zip archive. It also blanks the customer's personal data inside one transaction
 * and then deletes the files from disk. ReservationsOf and FilesOf are shared by the export and
 * the erase, so both cover the same reservations (stored and deleted) and the same file rows.
 * Stored names go through PlainName before any disk access.
 */
#include "data/site/CustomerData.h"

#include "base/Exceptions.h"
#include "data/db/Reservations.h"
#include "data/db/Transaction.h"
#include "i18n/MessageTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

namespace {
// These columns are blanked by the erase. sukunimi is assigned again after the loop, so the marker
// text is the statement's last assignment to it.
const char* const personalColumns[] = {"yritys",      "etunimi",      "sukunimi",       "postiosoite",
                                       "postinumero", "katuosoite",   "laskutusosoite", "puh",
                                       "email",       "kansalaisuus", "lisatietoja",    "ytunnus"};

// Each row becomes one "column: value" line per column, followed by a blank line. An empty result
// gives an empty string, so its heading is followed directly by the next one.
QString Lines(const ResultSet& r, const QString& indent) {
    QString text;
    for (const auto& row : r.rows) {
        for (int c = 0; c < int(r.columns.size()); ++c)
            text += indent + r.columns[c] + QStringLiteral(": ") + row.Text(std::size_t(c)) + u'\n';
        text += u'\n';
    }
    return text;
}

// An attached file's stored name as a plain name inside the folder: no path of its own.
bool PlainName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String("..") &&
           name != QLatin1String(".");
}
// The customer's reservations, those stored and those deleted (their removal's history row names
// the customer), as a list for IN.
Statement ReservationsOf(int customer) {
    // A deleted reservation is found through the customer id kept in the JSON of its removal's old
    // row. UNION drops an id that appears in both parts.
    return Statement("(SELECT id FROM varaukset WHERE asiakas=") + Value(customer) +
           " UNION SELECT varaus FROM varaushistoria WHERE toimenpide IN ('poisto','eisaapunut') AND "
           "JSON_VALUE(vanha,'$.asiakas')=" +
           Value(customer) + ")";
}

// The customer's deleted reservations: id, when, and the row as it was.
Statement DeletedReservationsOf(int customer) {
    // For each deleted reservation, only its latest removal row is taken (no later removal with a
    // higher id), and only if no row with that id is in varaukset now. A reservation deleted twice
    // is therefore listed once.
    return Statement("SELECT h.varaus,h.aika,h.vanha FROM varaushistoria h WHERE h.toimenpide IN ('poisto','eisaapunut') AND h.uusi IS NULL AND "
                     "JSON_VALUE(h.vanha,'$.asiakas')=") +
           Value(customer) +
           " AND NOT EXISTS (SELECT 1 FROM varaukset v WHERE v.id=h.varaus) AND NOT EXISTS (SELECT 1 FROM "
           "varaushistoria l WHERE l.varaus=h.varaus AND l.toimenpide IN ('poisto','eisaapunut') AND l.uusi IS NULL AND l.id>h.id) ORDER BY h.varaus";
}

// The files attached to the customer or to any of its reservations.
Statement FilesOf(int customer) {
    // Matches file rows owned by the customer directly, or by any of its reservations, stored or
    // deleted.
    return Statement("asiakkaat=") + Value(customer) + " OR varaukset IN " + ReservationsOf(customer);
}
} // namespace

void ExportCustomerData(TConnection& db, int customer, const QString& attachmentFolder,
                        const QString& archive) {
    const ResultSet person = db.Execute(Statement("SELECT * FROM asiakkaat WHERE id=") + Value(customer));
    // An unknown customer throws before any file is created.
    if (person.rows.empty()) throw EInOutError(Translate(QStringLiteral("Asiakasta ei löydy")));
    QString text =
        Translate(QStringLiteral("Asiakkaasta tallennetut tiedot")) + u'\n' + u'\n' + Lines(person, {});
    // The customer's asiakasryhmat column holds a comma-separated list of group ids, hence
    // FIND_IN_SET.
    const ResultSet groups = db.Execute(Statement("SELECT asiakasryhmat.id,asiakasryhmat.nimi FROM "
                                                  "asiakasryhmat WHERE FIND_IN_SET(asiakasryhmat.id,"
                                                  "(SELECT asiakasryhmat FROM asiakkaat WHERE id=") +
                                        Value(customer) + "))");
    text += Translate(QStringLiteral("Asiakasryhmät")) + u'\n' + Lines(groups, QStringLiteral("  "));
    // Its reservations, each with its payments and history, then those deleted since (as they were
    // when deleted), and every file attached to the customer or to any of them.
    auto paymentsAndHistory = [&](const QString& reservation) {
        const ResultSet payments = db.Execute(
            Statement("SELECT id,paiva,summa,tapa FROM maksut WHERE varaus=") + Value(reservation) + " ORDER BY paiva,id");
        const ResultSet history = db.Execute(
            Statement("SELECT aika,toimenpide,tallentaja,vanha,uusi,maksu FROM varaushistoria WHERE varaus=") +
            Value(reservation) + " ORDER BY aika,id");
        return QStringLiteral("  ") + Translate(QStringLiteral("Maksut")) + u'\n' +
               Lines(payments, QStringLiteral("    ")) + QStringLiteral("  ") +
               Translate(QStringLiteral("Historia")) + u'\n' + Lines(history, QStringLiteral("    "));
    };
    const ResultSet reservations =
        db.Execute(Statement("SELECT * FROM varaukset WHERE asiakas=") + Value(customer) + " ORDER BY id");
    text += Translate(QStringLiteral("Varaukset")) + u'\n';
    for (const auto& row : reservations.rows) {
        for (int c = 0; c < int(reservations.columns.size()); ++c)
            text += QStringLiteral("  ") + reservations.columns[c] + QStringLiteral(": ") +
                    row.Text(std::size_t(c)) + u'\n';
        // The first column of the row is taken to be the reservation's id.
        text += paymentsAndHistory(row.Text(0));
    }
    const ResultSet removed = db.Execute(DeletedReservationsOf(customer));
    text += Translate(QStringLiteral("Poistetut varaukset")) + u'\n';
    for (const auto& row : removed.rows) {
        // A deleted reservation is shown as its id, the time of removal, and its old row as JSON
        // text on one line.
        text += QStringLiteral("  id: ") + row.Text(0) + u'\n' + QStringLiteral("  ") +
                Translate(QStringLiteral("Poistettu")) + QStringLiteral(": ") + row.Text(1) + u'\n' +
                QStringLiteral("  ") + row.Text(2) + u'\n';
        text += paymentsAndHistory(row.Text(0));
    }
    // Every file row is listed in the text, but only files present on disk go into the archive.
    const ResultSet files = db.Execute(Statement("SELECT tiedosto,kommentti,lisatty,varaukset FROM tiedostot WHERE ") +
                                       FilesOf(customer));
    text += Translate(QStringLiteral("Liitetyt tiedostot")) + u'\n' + Lines(files, QStringLiteral("  "));
    const ResultSet receipts = db.Execute(
        Statement("SELECT kuitit.maksu,kuitit.annettu,kuitit.sisalto FROM kuitit JOIN maksut ON maksut.id=kuitit.maksu "
                  "WHERE maksut.varaus IN ") +
        ReservationsOf(customer) + " ORDER BY kuitit.maksu");
    text += Translate(QStringLiteral("Annetut kuitit")) + u'\n' + Lines(receipts, QStringLiteral("  "));
    const ResultSet queue = db.Execute(
        Statement("SELECT id,liittynyt,tila,tyyppi,ala,paikka,alkaa,loppuu,yot,lisatieto,varaus FROM jonotus WHERE "
                  "asiakas=") +
        Value(customer) + " ORDER BY liittynyt,id");
    text += Translate(QStringLiteral("Jonotuslista")) + u'\n' + Lines(queue, QStringLiteral("  "));

    // The archive is its owner's alone from the start.
    {
        // The file is created and limited to its owner before any content is written.
        QFile created(archive);
        if (!created.open(QIODevice::WriteOnly))
            throw EInOutError(Translate(QStringLiteral("Tiedostoon ei voi kirjoittaa:")) + u' ' + archive);
        created.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_TRUNCATE, &error);
    if (!zip) throw EInOutError(Translate(QStringLiteral("Tiedostoon ei voi kirjoittaa:")) + u' ' + archive);
    // The buffer source does not copy the text, and libzip reads it only at zip_close, so utf8 has
    // to live until then.
    const QByteArray utf8 = text.toUtf8();
    // fail never returns. It discards the archive, deletes the partial file and throws.
    auto fail = [&] {
        zip_discard(zip);
        QFile::remove(archive);
        throw EInOutError(Translate(QStringLiteral("Tiedostoon ei voi kirjoittaa:")) + u' ' + archive);
    };
    zip_source_t* source = zip_source_buffer(zip, utf8.constData(), zip_uint64_t(utf8.size()), 0);
    if (!source || zip_file_add(zip, "asiakas.txt", source, ZIP_FL_ENC_UTF_8) < 0) {
        // A source that zip_file_add refused is not taken over by the archive, so it is freed
        // here.
        if (source) zip_source_free(source);
        fail();
    }
    for (const auto& row : files.rows) {
        const QString name = row.Text(0);
        const QString path = QDir(attachmentFolder).filePath(name);
        // A name with a path part, or a missing file, is skipped without error.
        if (!PlainName(name) || !QFileInfo(path).isFile()) continue; // only files inside the folder
        zip_source_t* file = zip_source_file(zip, QFile::encodeName(path).constData(), 0, -1);
        const QByteArray entry = (QStringLiteral("liitteet/") + name).toUtf8();
        // The same stored name can be found under both the customer and a reservation. OVERWRITE
        // turns this into one entry instead of a failure.
        if (!file || zip_file_add(zip, entry.constData(), file, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (file) zip_source_free(file);
            fail();
        }
    }
    // The attached files are read only now. A file that cannot be read at this point also ends in
    // fail, and the archive is removed.
    if (zip_close(zip) != 0) fail();
}

QStringList EraseCustomerData(TConnection& db, int customer, const QString& attachmentFolder) {
    QStringList files;
    {
        TTransaction transaction(db);
        // The names are read inside the transaction before their rows are deleted. The disk step
        // after the commit needs them.
        for (const auto& row : db.Execute(Statement("SELECT tiedosto FROM tiedostot WHERE ") + FilesOf(customer)).rows)
            files << row.Text(0);
        // Receipts given to the customer are kept for the books, without the name: it is the line
        // two below the receipt's first empty one.
        const ResultSet receipts = db.Execute(
            Statement("SELECT maksu,sisalto FROM kuitit WHERE maksu IN (SELECT id FROM maksut WHERE varaus IN ") +
            ReservationsOf(customer) + ") FOR UPDATE");
        for (const auto& row : receipts.rows) {
            QStringList lines = row.Text(1).split(u'\n');
            // With no empty line, indexOf gives -1, so at is 1 and the receipt is skipped.
            // Example: ["Kuitti", "", "Myyjä", "Ostaja: …"] gives at 3, which becomes "Ostaja:
            // (poistettu asiakas)".
            const int at = int(lines.indexOf(QString())) + 2;
            if (at < 2 || at >= lines.size()) continue;
            const int colon = int(lines[at].indexOf(QStringLiteral(": ")));
            // A line without ": " is replaced entirely by the marker.
            lines[at] = lines[at].left(colon < 0 ? 0 : colon + 2) + Translate(QStringLiteral("(poistettu asiakas)"));
            db.Execute(Statement("UPDATE kuitit SET sisalto=") + Value(lines.join(u'\n')) +
                       " WHERE maksu=" + Value(row.Text(0)));
        }
        Statement erase("UPDATE asiakkaat SET ");
        for (const char* column : personalColumns)
            erase += QStringLiteral("%1='',").arg(QLatin1String(column));
        erase += Statement("sukunimi=") + Value(Translate(QStringLiteral("(poistettu asiakas)"))) +
                 " WHERE id=" + Value(customer);
        db.Execute(erase);
        // The notes of its reservations may name the person: emptied, in their history too.
        TReservations(db).EraseNotesOfCustomer(customer);
        // So may the notes of its places in the queue.
        db.Execute(Statement("UPDATE jonotus SET lisatieto='' WHERE asiakas=") + Value(customer));
        // The same condition that read the names now deletes their rows.
        db.Execute(Statement("DELETE FROM tiedostot WHERE ") + FilesOf(customer));
        // Files are deleted only after the commit, so a failed transaction leaves every file in
        // place.
        transaction.Commit();
    }
    QStringList left;
    for (const QString& name : files) {
        const QString path = QDir(attachmentFolder).filePath(name);
        // Missing files are not reported. Only existing files that could not be deleted come back,
        // as full paths.
        if (PlainName(name) && QFileInfo::exists(path) && !QFile::remove(path)) left << path;
    }
    return left;
}
