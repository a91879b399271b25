// The run-time message table: lines "key=text", looked up by their Finnish key.
#pragma once

#include <QString>
#include <QStringList>

// The design lines of the table, before any language file is applied.
const QStringList& DesignMessageLines();

// Text of the first line whose key (the part before the first "=") equals the key without regard
// to case; the key itself when no line has it or its text is empty.
QString LookUpMessage(const QStringList& lines, const QString& key);

// The table that Translate reads; set while the message window exists, null before.
void SetMessageTable(const QStringList* lines);

// Every run-time message passes through here, piece by piece.
QString Translate(const QString& key);
