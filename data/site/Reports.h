// The ways out of the management window: the printout of the listed reservations, a copy of a list
// as a spreadsheet, an e-mail to the listed customers. Each works on what the list holds now, its
// filter and order included, from its first row to its last.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class QPrinter;
class QUrl;
class QWidget;
class TQuery;
struct ResultSet;

// The printout's text lines: the heading with the period, the column titles and for each
// reservation its row, an empty line, its extra information and a separator.
QStringList ReservationPrintout(TQuery* reservations, const QDate& start, const QDate& end);
// Writes lines on the printer's pages in the monospaced font: a line wider than the page goes on
// in the next line, and a new page starts when the next line would come within two line heights of
// the page's foot.
void PrintLines(QPrinter& printer, const QStringList& lines);
// Asks for the printer (the default one chosen) and prints the listed reservations.
void PrintReservations(TQuery* reservations, const QDate& start, const QDate& end, QWidget* owner);
// Asks for the printer (the default one chosen) and prints the lines; false when the user cancelled.
bool PrintOnChosenPrinter(const QStringList& lines, QWidget* owner);
// A list in the printout's columns: the heading, an empty line, the column titles, a rule, and a
// line for each row, each column padded to its width and cut at it.
QStringList ListPrintout(const QString& heading, const QStringList& titles, const std::vector<int>& widths,
                         const std::vector<QStringList>& rows);

// Writes the list as a workbook: the field names in row 1, each row of the list below as text, and
// a table style over the block. Throws EInOutError when the file cannot be written.
void WriteSpreadsheet(TQuery* list, const QString& file);
void WriteSpreadsheet(const ResultSet& rows, const QString& file);
// Writes the list into a new workbook in the temporary folder and opens it with the desktop's
// spreadsheet program; says so when there is none. The list keeps its current row.
void ExportToSpreadsheet(TQuery* list, QWidget* owner);
void ExportToSpreadsheet(const ResultSet& rows, const QString& listName, QWidget* owner);
// The name of a new workbook: a readable name with the date and time, free in the folder.
QString SpreadsheetFileName(const QString& folder, const QString& listName);

// "mailto:" with the listed customers' addresses (empty ones left out) and an empty subject and
// body; each address encoded so that it cannot add recipients or headers.
QUrl MailToListed(TQuery* customers);
