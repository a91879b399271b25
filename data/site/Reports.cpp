#include "data/site/Reports.h"

#include "base/Desktop.h"
#include "base/DialogSeam.h"
#include "base/Exceptions.h"
#include "data/db/Query.h"
#include "data/db/Statement.h"
#include "i18n/MessageTable.h"
#include "ui/controls/Messages.h"

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>
#include <QUrl>
#include <xlsxwriter.h>

namespace {
// A column of the printout: the text left-aligned, padded with blanks and cut at the width, by
// characters.
QString Column(const QString& text, int width) {
    return text.left(width).leftJustified(width, u' ');
}

// The printed fields by their position in the list, in the order printed, and their widths.
struct PrintedField {
    int position;
    int width;
};
constexpr PrintedField printed[] = {{11, 11}, {1, 12}, {2, 12}, {5, 10}, {7, 20}, {8, 20}, {9, 20}};

// A column's heading in the program's language (a statement's names may be Finnish); a name the
// message table only writes in another case stays as the statement spells it.
QString Heading(const QString& field) {
    const QString translated = Translate(field);
    return translated.compare(field, Qt::CaseInsensitive) == 0 ? field : translated;
}

QString Line(const QStringList& values) {
    QStringList columns;
    for (std::size_t i = 0; i < std::size(printed); ++i)
        columns << Column(i < std::size_t(values.size()) ? values[int(i)] : QString(), printed[i].width);
    return columns.join(u' ');
}

// While it lives, the mouse cursor is the hourglass.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

QStringList ReservationPrintout(TQuery* reservations, const QDate& start, const QDate& end) {
    QStringList lines;
    lines << QString()
          << Translate(QStringLiteral(" Varaukset : ")) + SqlDate(start) + QStringLiteral(" - ") +
                 SqlDate(end)
          << QString();
    const ResultSet& rows = reservations->Result(); // a list still arriving is read to its end
    const QStringList& fields = rows.columns;
    auto field = [&fields](int position) { return position < fields.size() ? fields[position] : QString(); };
    QStringList headings;
    for (const PrintedField& p : printed)
        headings << (p.position == 11 ? QStringLiteral(" ") + Heading(field(p.position))
                                      : Heading(field(p.position)));
    lines << Line(headings);
    lines << Line({QStringLiteral(" ----------"), QString(12, u'-'), QString(12, u'-'), QString(10, u'-'),
                   QString(20, u'-'), QString(20, u'-'), QString(20, u'-')});
    int extra = int(fields.indexOf(QStringLiteral("lisatieto"), 0));
    if (extra < 0) extra = 6;
    const QString separator = Column(QStringLiteral(" ") + QString(122, u'-'), 171);
    for (std::size_t r = 0; r < rows.rows.size(); ++r) {
        const auto row = rows.rows[r];
        auto value = [&row](int position) {
            return position < int(row.size()) ? row.Text(std::size_t(position)) : QString();
        };
        QStringList values;
        for (const PrintedField& p : printed)
            values << (p.position == 11 ? QStringLiteral(" [") + value(p.position) + u']'
                                        : value(p.position));
        lines << Line(values) << QString() << QStringLiteral(" ") + Column(value(extra), 255) << separator;
    }
    return lines;
}

void PrintLines(QPrinter& printer, const QStringList& lines) {
    printer.setDocName(QStringLiteral("Tontora"));
    QPainter canvas;
    if (!canvas.begin(&printer))
        throw EInOutError(QStringLiteral("Printing failed: ") + printer.printerName());
    const QRectF page =
        printer.pageLayout()
            .paintRectPixels(printer.resolution())
            .translated(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // As large as 10 points while a line of the columns (111 characters) fits across the page.
    font.setPointSizeF(10);
    {
        const QFontMetricsF metrics(font, &printer);
        const qreal wide = metrics.horizontalAdvance(QString(111, u'M'));
        if (wide > page.width()) font.setPointSizeF(10 * page.width() / wide * 0.98);
    }
    canvas.setFont(font);
    const QFontMetricsF metrics(canvas.font(), &printer);
    const qreal lineHeight = metrics.lineSpacing();
    const qreal charWidth = metrics.horizontalAdvance(u'M');
    const int perLine = std::max(1, int(page.width() / charWidth));
    qreal y = 0;
    auto write = [&](const QString& text) {
        if (y > 0 && y + 2 * lineHeight > page.height()) {
            printer.newPage();
            y = 0;
        }
        canvas.drawText(QPointF(0, y + metrics.ascent()), text);
        y += lineHeight;
    };
    for (const QString& line : lines) {
        // A form feed: what follows begins a page of its own.
        if (line == QLatin1String("\f")) {
            if (y > 0) printer.newPage();
            y = 0;
            continue;
        }
        // A line wider than the page goes on in the next.
        if (line.isEmpty()) write(line);
        for (qsizetype at = 0; at < line.size(); at += perLine)
            write(line.mid(at, perLine));
    }
    if (!canvas.end()) throw EInOutError(QStringLiteral("Printing failed: ") + printer.printerName());
}

void PrintReservations(TQuery* reservations, const QDate& start, const QDate& end, QWidget* owner) {
    PrintOnChosenPrinter(ReservationPrintout(reservations, start, end), owner);
}

bool PrintOnChosenPrinter(const QStringList& lines, QWidget* owner) {
    // The default printer is the one chosen when the dialog opens.
    QPrinter printer(QPrinter::HighResolution);
    if (!Dialogs().Print(owner, printer)) return false;
    const BusyCursor busy;
    PrintLines(printer, lines);
    return true;
}

QStringList ListPrintout(const QString& heading, const QStringList& titles, const std::vector<int>& widths,
                         const std::vector<QStringList>& rows) {
    auto line = [&widths](const QStringList& values) {
        QStringList columns;
        for (std::size_t i = 0; i < widths.size(); ++i)
            columns << Column(i < std::size_t(values.size()) ? values[int(i)] : QString(), widths[i]);
        return columns.join(u' ');
    };
    int total = 0;
    for (int w : widths)
        total += w + 1;
    QStringList lines{heading, QString(), line(titles), QString(total, u'-')};
    for (const QStringList& row : rows)
        lines << line(row);
    return lines;
}

QString SpreadsheetFileName(const QString& folder, const QString& listName) {
    const QString stem =
        QStringLiteral("Tontora %1 %2")
            .arg(listName, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")));
    QString name = stem + QStringLiteral(".xlsx");
    for (int n = 2; QFileInfo::exists(QDir(folder).filePath(name)); ++n)
        name = stem + QStringLiteral(" (%1).xlsx").arg(n);
    return QDir(folder).filePath(name);
}

void WriteSpreadsheet(TQuery* list, const QString& file) {
    WriteSpreadsheet(list->Result(), file); // a list still arriving is read to its end
}

void WriteSpreadsheet(const ResultSet& rows, const QString& file) {
    const QByteArray path = QFile::encodeName(file);
    // The workbook's own working files go beside it: a folder that takes the workbook takes them.
    const QByteArray temporary = QFile::encodeName(QFileInfo(file).absolutePath());
    // Row by row to the disk: a list of any length takes little memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(temporary.constData());
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (!book) throw EInOutError(Translate(QStringLiteral("Tiedostoon ei voi kirjoittaa:")) + u' ' + file);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* heading = workbook_add_format(book);
    format_set_bold(heading);
    format_set_font_color(heading, LXW_COLOR_WHITE);
    format_set_bg_color(heading, 0x4F81BD);
    format_set_border(heading, LXW_BORDER_THIN);
    format_set_border_color(heading, 0x95B3D7);
    lxw_format* band = workbook_add_format(book);
    format_set_bg_color(band, 0xDCE6F1);
    format_set_border(band, LXW_BORDER_THIN);
    format_set_border_color(band, 0x95B3D7);
    lxw_format* plain = workbook_add_format(book);
    format_set_border(plain, LXW_BORDER_THIN);
    format_set_border_color(plain, 0x95B3D7);

    const int columns = int(rows.columns.size());
    // Columns as wide as their heading and first rows need.
    for (int c = 0; c < columns; ++c) {
        qsizetype wide = rows.columns[c].size();
        for (std::size_t r = 0; r < std::min<std::size_t>(rows.rows.size(), 200); ++r)
            wide = std::max(wide, rows.rows.Text(r, std::size_t(c)).size());
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                             double(std::clamp<qsizetype>(wide, 6, 60)) + 2, nullptr);
    }
    // Every cell is text, as the list shows it: nothing is read as a number or a formula.
    auto put = [sheet](lxw_row_t r, int c, const QString& text, lxw_format* format) {
        // A cell holds at most 32,767 characters.
        const QByteArray utf8 = text.left(32767).toUtf8();
        const lxw_error error =
            utf8.isEmpty() ? worksheet_write_blank(sheet, r, lxw_col_t(c), format)
                           : worksheet_write_string(sheet, r, lxw_col_t(c), utf8.constData(), format);
        if (error != LXW_NO_ERROR) throw EInOutError(QString::fromUtf8(lxw_strerror(error)));
    };
    for (int c = 0; c < columns; ++c)
        put(0, c, rows.columns[c], heading);
    for (std::size_t r = 0; r < rows.rows.size(); ++r) {
        lxw_format* format = r % 2 ? band : plain;
        for (int c = 0; c < columns; ++c)
            put(lxw_row_t(r + 1), c, rows.rows.Text(r, std::size_t(c)), format);
    }
    if (columns > 0) {
        worksheet_autofilter(sheet, 0, 0, lxw_row_t(rows.rows.size()), lxw_col_t(columns - 1));
        worksheet_freeze_panes(sheet, 1, 0);
    }
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR)
        throw EInOutError(Translate(QStringLiteral("Tiedostoon ei voi kirjoittaa:")) + u' ' + file +
                          QStringLiteral(" (") + QString::fromUtf8(lxw_strerror(closed)) + u')');
}

void ExportToSpreadsheet(TQuery* list, QWidget* owner) {
    QString name = list->objectName();
    if (name.startsWith(QLatin1String("ZQuery"))) name = name.mid(6).toLower();
    ExportToSpreadsheet(list->Result(), name, owner);
}

void ExportToSpreadsheet(const ResultSet& rows, const QString& listName, QWidget*) {
    // The temporary folder, or the user's documents when that cannot be written.
    QStringList folders{QDir::tempPath()};
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents) != QDir(folders.front())) folders << documents;
    QString file;
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const bool last = i + 1 == folders.size();
        QDir().mkpath(folders[i]);
        file = SpreadsheetFileName(folders[i], listName);
        // The list may hold customers' personal data: the file is its owner's alone from the start.
        QFile created(file);
        if (!created.open(QIODevice::WriteOnly)) {
            if (last)
                throw EInOutError(Translate(QStringLiteral("Tiedostoon ei voi kirjoittaa:")) + u' ' + file);
            continue;
        }
        created.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        created.close();
        try {
            const BusyCursor busy;
            WriteSpreadsheet(rows, file);
            break;
        } catch (const EInOutError&) {
            QFile::remove(file);
            if (last) throw;
        }
    }
    if (!OpenWithDesktop(QUrl::fromLocalFile(file)))
        ShowMessage(Translate(QStringLiteral("Koneellasi ei ole exceliä")) + u'\n' +
                    Translate(QStringLiteral("Taulukko tallennettiin tiedostoon:")) + u' ' +
                    QDir::toNativeSeparators(file));
}

QUrl MailToListed(TQuery* customers) {
    const ResultSet& rows = customers->Result(); // a list still arriving is read to its end
    const int email = int(rows.columns.indexOf(QStringLiteral("email")));
    QByteArray addresses;
    if (email >= 0)
        for (const auto& row : rows.rows) {
            const QString address = row.Text(std::size_t(email)).trimmed();
            if (address.isEmpty()) continue;
            if (!addresses.isEmpty()) addresses += ',';
            // Anything but the address's own characters is encoded: a stored "," or "?" cannot add
            // recipients or headers.
            addresses += QUrl::toPercentEncoding(address, "@");
        }
    return QUrl::fromEncoded("mailto:" + addresses + "?subject=&body=", QUrl::StrictMode);
}
