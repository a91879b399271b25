/*
 * Reads a language file, a module of resources, and serves its texts. Open checks the LCHEADER
 * resource, finds the requested language's position in its id list and keeps the file as the
 * single current one, through which built-in strings are then looked up. Numbered resources hold
 * strings, one offset and length pair per language column; resources named after a window class
 * hold records of a property path with a text per column, which ApplyLanguage sets on a window.
 * All numbers are little-endian, and every offset is checked against the resource's size before it
 * is read.
 */
#include "i18n/LanguageFile.h"

#include "base/BuiltInStrings.h"
#include "i18n/LcfWriter.h"
#include "i18n/PeResources.h"
#include "i18n/PropertyPath.h"

#include <QWidget>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {
struct OpenFile {
    PeResources module;
    LanguageColumns columns;
    int languageCount = 0;
};

std::unique_ptr<OpenFile>& Current() {
    // The one open file, replaced by Open and emptied by CloseLanguage.
    static std::unique_ptr<OpenFile> file;
    return file;
}

// A little-endian 32-bit signed value of a resource; nullopt past its end.
std::optional<qint32> I32(std::string_view data, quint64 offset) {
    if (offset > data.size() || data.size() - offset < 4) return std::nullopt;
    quint32 v;
    std::memcpy(&v, data.data() + offset, 4);
    v = qFromLittleEndian(v);
    return qint32(v);
}

// The length is in bytes, so an odd last byte is dropped: a length of 5 gives 2 characters. A
// range outside the data gives a null string.
QString Utf16(std::string_view data, quint64 offset, qint32 length) {
    if (length < 0 || offset > data.size() || quint64(length) > data.size() - offset) return QString();
    QString text(qsizetype(length / 2), Qt::Uninitialized);
    for (qint32 i = 0; i < length / 2; ++i) {
        const auto* p = reinterpret_cast<const uchar*>(data.data() + offset + quint64(i) * 2);
        text[i] = QChar(ushort(p[0] | p[1] << 8));
    }
    return text;
}

// Returns -1 when the module is not loaded or the header is wrong, 0 when the language is not
// listed, and 1 when it is opened. The previous file is closed first, so after a failure no file
// is open.
int Open(std::unique_ptr<OpenFile> file, int languageId) {
    CloseLanguage();
    if (!file->module.Loaded()) return -1;
    const auto header = file->module.RcData(QStringLiteral("LCHEADER"));
    if (!header || header->size() < 16 || std::memcmp(header->data(), "LCHEADER", 8) != 0) return -1;
    // Both reads lie within the 16 bytes checked above.
    const qint32 flags = *I32(*header, 8);
    const qint32 count = *I32(*header, 12);
    int position = -1;
    for (qint32 p = 0; p < count; ++p) {
        const auto id = I32(*header, 16 + quint64(p) * 4);
        if (!id) break; // the list ends with the resource
        if (*id == languageId) {
            position = p;
            break;
        }
    }
    if (position < 0) return 0;
    // The two columns are the position, and the position plus one when bit 0 of the flags is set:
    // with position 2 and flags 1 they are 2 and 3.
    file->columns = {position, position + ((flags & 1) ? 1 : 0)};
    file->languageCount = count;
    Current() = std::move(file);
    // From now on built-in strings are taken from this file.
    SetBuiltInStringSource([](int id) { return LanguageString(id); });
    return 1;
}
} // namespace

int OpenLanguage(const QString& fileName, int languageId) {
    auto file = std::make_unique<OpenFile>();
    file->module.LoadFile(fileName);
    return Open(std::move(file), languageId);
}

int OpenLanguageBytes(const QByteArray& bytes, int languageId) {
    auto file = std::make_unique<OpenFile>();
    file->module.Load(bytes);
    return Open(std::move(file), languageId);
}

void CloseLanguage() {
    Current().reset();
    SetBuiltInStringSource({});
}

LanguageColumns OpenLanguageColumns() { return Current() ? Current()->columns : LanguageColumns(); }

QString LanguageString(int id) {
    if (!Current() || id < 0 || id >= 65536) return QString();
    const auto table = Current()->module.RcData(QString::number(id));
    if (!table) return QString();
    // Each string resource holds an offset and a length per column, 8 bytes apart: column 3 reads
    // its pair at bytes 24 and 28.
    const quint64 entry = quint64(Current()->columns.string) * 8;
    const auto offset = I32(*table, entry), length = I32(*table, entry + 4);
    if (!offset || !length || *length < 0 || *offset < 0) return QString();
    if (quint64(*offset) > table->size() || quint64(*length) > table->size() - quint64(*offset)) return QString();
    QString text = Utf16(*table, quint64(*offset), *length);
    if (text.isNull()) text = QStringLiteral(""); // an empty text is a text
    return text;
}

// Layout: a skip count at 0, after the skipped bytes an entry count, then entries of 8 bytes, each
// giving a record's offset from the entry table. A record holds the path's offset and length, then
// a text offset and length per column, all relative to the record. Entries are walked from last to
// first, and any with a bad offset or length is skipped.
std::optional<std::vector<LanguageRecord>> LanguageRecords(const QString& className) {
    if (!Current()) return std::nullopt;
    const auto table = Current()->module.RcData(className.toUpper());
    if (!table) return std::nullopt;
    std::vector<LanguageRecord> records;
    const auto skip = I32(*table, 0);
    if (!skip || *skip < 0) return records;
    const quint64 countAt = 4 + quint64(*skip);
    const auto count = I32(*table, countAt);
    if (!count || *count <= 0) return records;
    const quint64 recordTable = countAt + 4;
    // Only entries that lie inside the resource can exist.
    const qint64 fits = qint64(table->size() > recordTable ? (table->size() - recordTable) / 8 : 0);
    const qint64 entries = std::min<qint64>(*count, fits);
    const int column = Current()->columns.form;
    for (qint64 j = entries - 1; j >= 0; --j) {
        const auto relative = I32(*table, recordTable + quint64(j) * 8);
        if (!relative || *relative < 0) continue;
        const quint64 record = recordTable + quint64(*relative);
        const auto pathOffset = I32(*table, record), pathLength = I32(*table, record + 4);
        const auto textOffset = I32(*table, record + 8 + quint64(column) * 8);
        const auto textLength = I32(*table, record + 12 + quint64(column) * 8);
        if (!pathOffset || !pathLength || !textOffset || !textLength) continue;
        if (*textLength < 0 || *pathLength < 0 || *pathOffset < 0 || *textOffset < 0) continue;
        const quint64 pathAt = record + quint64(*pathOffset), textAt = record + quint64(*textOffset);
        if (pathAt > table->size() || quint64(*pathLength) > table->size() - pathAt) continue;
        if (textAt > table->size() || quint64(*textLength) > table->size() - textAt) continue;
        LanguageRecord r;
        // Paths are single-byte Latin-1; texts are UTF-16.
        r.path = QString::fromLatin1(table->data() + pathAt, qsizetype(*pathLength));
        r.text = Utf16(*table, textAt, *textLength);
        records.push_back(std::move(r));
    }
    return records;
}

bool ApplyLanguage(QWidget* window) {
    if (!window) return false;
    // The class name is turned into the table name, which LanguageRecords uppercases; false when
    // no file is open or it has no table for this class.
    const auto records = LanguageRecords(QString::fromLatin1(window->metaObject()->className()));
    if (!records) return false;
    for (const LanguageRecord& r : *records) ApplyLanguageRecord(window, r.path, r.text);
    return true;
}

bool ApplyLanguageRecord(QWidget* window, const QString& path, const QString& text) {
    return ApplyPropertyPath(window, path, text);
}

namespace {
bool AllDigits(const QString& name) {
    if (name.isEmpty()) return false;
    for (QChar c : name)
        if (!c.isDigit()) return false;
    return true;
}
} // namespace

// Every resource name except LCHEADER and the all-digit ones, each kept once whatever its case, in
// sorted order.
QStringList LanguageWindowTables() {
    QStringList tables;
    if (!Current()) return tables;
    for (const QString& name : Current()->module.RcDataNames())
        if (name.compare(QLatin1String("LCHEADER"), Qt::CaseInsensitive) != 0 && !AllDigits(name) &&
            !tables.contains(name, Qt::CaseInsensitive))
            tables << name;
    std::sort(tables.begin(), tables.end());
    return tables;
}

// All-digit names below 65536, each once, in ascending order.
std::vector<int> LanguageStringNumbers() {
    std::vector<int> numbers;
    if (!Current()) return numbers;
    for (const QString& name : Current()->module.RcDataNames()) {
        bool ok = false;
        const int id = name.toInt(&ok);
        if (ok && AllDigits(name) && id < 65536 && std::find(numbers.begin(), numbers.end(), id) == numbers.end())
            numbers.push_back(id);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Opens the file as the current one and leaves it open. The result line always comes first; after
// a successful open it lists the columns, each window's records and each non-null string, with
// every text escaped.
QString DumpLanguageFile(const QString& fileName, int languageId) {
    const int result = OpenLanguage(fileName, languageId);
    QString out = QStringLiteral("open: %1\n").arg(result);
    if (result != 1) return out;
    const LanguageColumns columns = OpenLanguageColumns();
    out += QStringLiteral("columns: %1 %2\n").arg(columns.form).arg(columns.string);
    for (const QString& table : LanguageWindowTables()) {
        out += QStringLiteral("window ") + table + u'\n';
        for (const LanguageRecord& r : LanguageRecords(table).value_or(std::vector<LanguageRecord>{}))
            out += EscapeLcfText(r.path) + u'\t' + EscapeLcfText(r.text) + u'\n';
    }
    for (int id : LanguageStringNumbers()) {
        const QString text = LanguageString(id);
        if (!text.isNull()) out += QStringLiteral("string %1\t").arg(id) + EscapeLcfText(text) + u'\n';
    }
    return out;
}
