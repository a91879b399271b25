// The customer rows as the customer pages write and find them.
#pragma once

#include "data/db/Statement.h"

#include <QStringList>
#include <optional>

// The eleven fields of a customer, in the order of the table's columns.
struct TCustomerFields {
    QString yritys, etunimi, sukunimi, postiosoite, postinumero, katuosoite, laskutusosoite, puh, email,
        kansalaisuus, lisatietoja;
};

// A new customer, stamped with the saving employee; groups is the ","-separated list of group ids.
Statement CustomerInsert(const TCustomerFields& fields, int employee, const QString& groups);
// A customer's fields and groups; the saving employee and the business id stay.
Statement CustomerUpdate(const TCustomerFields& fields, const QString& groups, const QString& id);
// The same only over the version the form read, counting it up and naming the saving employee.
Statement CustomerUpdate(const TCustomerFields& fields, const QString& groups, const QString& id, qint64 version,
                         int employee);

// A customer as the edit form reads it: its fields, its groups and its version (none: not stored).
struct TCustomerRow {
    TCustomerFields fields;
    QStringList groups;
    qint64 version = -1;
};
std::optional<TCustomerRow> ReadCustomer(class TConnection& connection, const QString& id);

// The clause of the text search: customers whose company, first name and last name contain the
// three texts. The texts are plain text ("%", "_" and the escape character match themselves) and
// an empty field matches an empty text.
Statement CustomerTextSearch(const QString& company, const QString& firstName, const QString& lastName);
// The clause of the group search: customers in any of the groups; no clause for no group.
Statement CustomerGroupSearch(const QStringList& groupIds);

// A LIKE pattern that finds the text anywhere, the text taken literally (escape character "!").
QString ContainsPattern(const QString& text);
