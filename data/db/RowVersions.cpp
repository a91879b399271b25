/*
 * Builds the tail of version-checked UPDATEs and reads a row's version with the name of its last
 * saver, joined from the employee table; a missing row gives version -1.
 */
#include "data/db/RowVersions.h"

#include "base/Exceptions.h"

#include <QRegularExpression>

Statement VersionedWhere(const QString& id, qint64 version, int employee) {
    return Statement(",versio=versio+1,muuttaja=") + Value(employee) + " WHERE id=" + Value(id) +
           " AND versio=" + Value(version);
}

TRowState RowState(TConnection& connection, const QString& table, const QString& id) {
    // The table name is pasted into the SQL text, not bound, so only lowercase letters and
    // underscores are let through.
    static const QRegularExpression plain(QStringLiteral("^[a-z_]+$"));
    if (!plain.match(table).hasMatch()) throw EAssertionFailed(QStringLiteral("Assertion failure (table)"));
    const ResultSet r = connection.Execute(
        Statement(QStringLiteral("SELECT t.versio,tyontekijat.nimi FROM %1 t LEFT JOIN tyontekijat ON "
                                 "tyontekijat.id=t.muuttaja WHERE t.id=")
                      .arg(table)) +
        Value(id));
    TRowState state;
    if (r.rows.empty()) return state;
    state.version = r.rows[0].Text(0).toLongLong();
    state.employee = r.rows[0].Text(1);
    return state;
}
