/*
 * Turns a language file source into bytes. ParseLcfSource reads the tab-separated text into an
 * LcfSource. LcfResources lays out the header, each window table and each string table as byte
 * blobs. BuildResourceModule wraps those blobs as named RCDATA resources in a one-section PE32+
 * image. Texts are stored as UTF-16LE without terminators and found through offset and length
 * pairs, where a missing text is offset 0 with length 0xFFFFFFFF. EscapeLcfText applies the
 * escaping that the parser undoes, for writing source text back out.
 */
#include "i18n/LcfWriter.h"

#include <QStringList>
#include <QtEndian>
#include <algorithm>

namespace {
// These write little-endian at a fixed position, so the array must already be long enough; callers
// size it first or write into zero-filled space.
void Put32(QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }
void Put16(QByteArray& b, qsizetype at, quint16 v) { qToLittleEndian(v, b.data() + at); }
// The array grows first so that the four bytes Put32 writes exist.
void Append32(QByteArray& b, quint32 v) {
    b.resize(b.size() + 4);
    Put32(b, b.size() - 4, v);
}
void Align(QByteArray& b, int to) {
    while (b.size() % to) b.append('\0');
}
// Each UTF-16 code unit is emitted low byte first, with no terminator, so a text of n code units
// takes 2n bytes and surrogate pairs pass through unchanged.
QByteArray Utf16(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// A field that is exactly \N means no text for this column; any other backslash must be followed
// by a backslash, t or n. A lone backslash at the end or an unknown letter clears ok, which the
// caller shares across a line's fields, so one bad field fails the whole line; ok is never set
// back to true here.
std::optional<QString> Unescape(const QString& field, bool& ok) {
    if (field == QLatin1String("\\N")) return std::nullopt;
    QString out;
    for (int i = 0; i < field.size(); ++i) {
        if (field[i] != u'\\') {
            out += field[i];
            continue;
        }
        if (++i >= field.size()) {
            ok = false;
            break;
        }
        const QChar c = field[i];
        if (c == u'\\') out += u'\\';
        else if (c == u't') out += u'\t';
        else if (c == u'n') out += u'\n';
        else ok = false;
    }
    return out;
}

// The texts of a table entry: offset and length pairs, then the texts.
QByteArray Table(const LcfSource::Texts& texts, int columns, quint32 headerSize, quint32 base) {
    // headerSize is where the texts start after the pairs, and base is added to every offset so
    // they can count from a point before this block. For example, 2 columns, texts {"Hi", none},
    // headerSize 16 and base 0 give pair 0 = (16, 4), pair 1 = (0, 0xFFFFFFFF) and 20 bytes in
    // all.
    QByteArray head(qsizetype(columns) * 8, '\0'), body;
    for (int k = 0; k < columns; ++k) {
        // Columns past the end of texts count as missing, and texts past the column count are
        // dropped.
        const std::optional<QString> text = k < int(texts.size()) ? texts[size_t(k)] : std::nullopt;
        if (!text) {
            Put32(head, k * 8, 0);
            Put32(head, k * 8 + 4, quint32(-1));
            continue;
        }
        const QByteArray bytes = Utf16(*text);
        Put32(head, k * 8, base + headerSize + quint32(body.size()));
        Put32(head, k * 8 + 4, quint32(bytes.size()));
        body += bytes;
    }
    return head + body;
}
} // namespace

QString EscapeLcfText(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c == u'\t') out += QStringLiteral("\\t");
        else if (c == u'\n') out += QStringLiteral("\\n");
        else out += c;
    }
    return out;
}

bool ParseLcfSource(const QString& text, LcfSource& source, QString& error) {
    // The output is reset first, so a failed parse leaves only what was read up to the bad line.
    source = LcfSource();
    enum { None, Window, Strings } section = None;
    const QStringList lines = text.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        // CRLF line ends are accepted by dropping the carriage return before the line is examined.
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        const QStringList fields = line.split(u'\t');
        auto fail = [&](const QString& why) {
            error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return false;
        };
        // Keywords are checked before the section, so a line whose first field is languages, flags
        // or window is always taken as that keyword, even inside a table; strings counts only when
        // it stands alone.
        const QString& head = fields[0];
        // Every languages line appends, so several of them add up in order.
        if (head == QLatin1String("languages")) {
            for (int i = 1; i < fields.size(); ++i) {
                bool ok = false;
                source.languages.push_back(fields[i].toInt(&ok));
                if (!ok) return fail(QStringLiteral("a language identifier is not a number"));
            }
        } else if (head == QLatin1String("flags")) {
            bool ok = false;
            source.flags = fields.value(1).toInt(&ok);
            if (!ok) return fail(QStringLiteral("flags is not a number"));
        } else if (head == QLatin1String("window")) {
            if (fields.size() != 2 || fields[1].isEmpty()) return fail(QStringLiteral("window needs a class name"));
            // Class names are upper-cased here, and the record lines that follow belong to this
            // latest window.
            source.windows.push_back({fields[1].toUpper(), {}});
            section = Window;
        } else if (head == QLatin1String("strings") && fields.size() == 1) {
            section = Strings;
        } else if (section == None) {
            return fail(QStringLiteral("a text before any window or strings line"));
        } else {
            LcfSource::Texts texts;
            bool ok = true;
            for (int i = 1; i < fields.size(); ++i) texts.push_back(Unescape(fields[i], ok));
            if (!ok) return fail(QStringLiteral("a bad escape"));
            if (section == Window) {
                // Paths are later written with toLatin1, so characters above 0xFF are refused here
                // rather than lost.
                for (QChar c : head)
                    if (c.unicode() > 0xFF) return fail(QStringLiteral("a path must be single-byte text"));
                source.windows.back().second.push_back({head, texts});
            } else {
                bool number = false;
                const int id = head.toInt(&number);
                if (!number || id < 0 || id > 65535) return fail(QStringLiteral("a string number must be 0..65535"));
                // A repeated number replaces the earlier texts for that string.
                source.strings[id] = texts;
            }
        }
    }
    // An empty source, or one with only comments, fails here.
    if (source.languages.empty()) {
        error = QStringLiteral("no languages line");
        return false;
    }
    return true;
}

QByteArray BuildLcf(const LcfSource& source) { return BuildResourceModule(LcfResources(source)); }

std::vector<std::pair<QString, QByteArray>> LcfResources(const LcfSource& source) {
    std::vector<std::pair<QString, QByteArray>> resources;
    const int languages = int(source.languages.size());
    // The header is the eight ASCII bytes LCHEADER, then flags, the language count and each
    // identifier as 32-bit values: 16 + 4n bytes in all.
    QByteArray header("LCHEADER");
    Append32(header, quint32(source.flags));
    Append32(header, quint32(languages));
    for (int id : source.languages) Append32(header, quint32(id));
    resources.push_back({QStringLiteral("LCHEADER"), header});

    for (const auto& [name, records] : source.windows) {
        QByteArray table;
        Append32(table, 0); // L: no bytes of our own before the records
        // After the two counts comes one 8-byte slot per record. Only the slot's first 32 bits are
        // filled, with the record's start counted from the slot table at byte 8.
        Append32(table, quint32(records.size()));
        const qsizetype recordTable = table.size();
        table.append(QByteArray(qsizetype(records.size()) * 8, '\0'));
        for (size_t j = 0; j < records.size(); ++j) {
            // Each record starts on a 4-byte boundary.
            Align(table, 4);
            const quint32 start = quint32(table.size());
            Put32(table, recordTable + qsizetype(j) * 8, start - quint32(recordTable));
            const QByteArray path = records[j].path.toLatin1();
            // Record: path offset and length, the text pairs, the path, the texts; offsets from its start.
            const QByteArray texts = Table(records[j].texts, languages, quint32(languages) * 8, 8 + quint32(path.size()));
            // With base 8 + path length and header languages × 8, text offsets count from the
            // record start. For example, two languages, a 15-byte path and texts Ok and Hei put
            // the path at 24, Ok at (39, 4) and Hei at (43, 6).
            QByteArray record(8, '\0');
            Put32(record, 0, 8 + quint32(languages) * 8);
            Put32(record, 4, quint32(path.size()));
            // Table returns the pairs followed by the texts; they are split so the path can sit
            // between them.
            const QByteArray pairs = texts.left(qsizetype(languages) * 8), bodies = texts.mid(qsizetype(languages) * 8);
            table += record + pairs + path + bodies;
        }
        resources.push_back({name, table});
    }
    // Flag bit 0 adds one column to string tables only; their text offsets count from the resource
    // start because base is 0.
    const int columns = languages + ((source.flags & 1) ? 1 : 0);
    for (const auto& [id, texts] : source.strings)
        resources.push_back({QString::number(id), Table(texts, columns, quint32(columns) * 8, 0)});
    return resources;
}

QByteArray BuildResourceModule(const std::vector<std::pair<QString, QByteArray>>& input) {
    // Named entries are kept sorted by their upper-case names, as the loader's binary search wants.
    std::vector<std::pair<QString, QByteArray>> resources = input;
    // Names are upper-cased before sorting and before they are written, so the stored names and
    // their order match; duplicate names are kept.
    for (auto& r : resources) r.first = r.first.toUpper();
    std::sort(resources.begin(), resources.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
                                            [](QChar x, QChar y) { return x.unicode() < y.unicode(); });
    });
    // Offsets are from the section start. The root is 16 bytes plus one entry, the type directory
    // 16 plus 8 per resource, and each name directory 16 plus one entry. For example, n = 2 puts
    // the type directory at 24, the name directories at 56 and the names at 104.
    const quint32 n = quint32(resources.size());
    // Layout of the section: root, type directory, name directories, names, data entries, data.
    const quint32 root = 0, typeDir = 16 + 8, nameDirs = typeDir + 16 + 8 * n;
    quint32 names = nameDirs + n * (16 + 8);
    QByteArray section(names, '\0');
    std::vector<quint32> nameAt;
    for (const auto& r : resources) {
        // Each name is a 16-bit character count followed by UTF-16 code units, on a 2-byte
        // boundary.
        Align(section, 2);
        nameAt.push_back(quint32(section.size()));
        QByteArray entry(2, '\0');
        Put16(entry, 0, quint16(r.first.size()));
        section += entry + Utf16(r.first);
    }
    // Data entries and each resource's bytes start on 8-byte boundaries.
    Align(section, 8);
    const quint32 dataEntries = quint32(section.size());
    section.append(QByteArray(qsizetype(n) * 16, '\0'));
    constexpr quint32 sectionRva = 0x1000;
    std::vector<quint32> dataAt;
    for (const auto& r : resources) {
        Align(section, 8);
        dataAt.push_back(quint32(section.size()));
        section += r.second;
    }
    Align(section, 8);

    // Root: one id entry, RCDATA.
    Put16(section, root + 14, 1);
    // Id 10 is RCDATA. A high bit on a target marks a subdirectory, a high bit on a name key marks
    // a string offset, and a language target without it is a data entry.
    Put32(section, root + 16, 10);
    Put32(section, root + 20, 0x80000000u | typeDir);
    Put16(section, typeDir + 12, quint16(n));
    for (quint32 i = 0; i < n; ++i) {
        const quint32 dir = nameDirs + i * 24;
        Put32(section, typeDir + 16 + i * 8, 0x80000000u | nameAt[i]);
        Put32(section, typeDir + 20 + i * 8, 0x80000000u | dir);
        Put16(section, dir + 14, 1); // one language: neutral
        Put32(section, dir + 16, 0);
        Put32(section, dir + 20, dataEntries + i * 16);
        // Data entries hold RVAs, so section offsets are shifted by the section's RVA of 0x1000.
        Put32(section, dataEntries + i * 16, sectionRva + dataAt[i]);
        Put32(section, dataEntries + i * 16 + 4, quint32(resources[i].second.size()));
    }

    const quint32 size = quint32(section.size());
    // The section's file size is rounded up to 0x200 and the image size to 0x1000. For example, a
    // 0x234-byte section gives 0x400 raw bytes and a size of image of 0x2000.
    const quint32 rawSize = (size + 0x1FF) & ~0x1FFu;
    // The headers fill the first 0x200 bytes: the PE pointer at 0x3C, the signature at 0x40, the
    // COFF header at 0x44, the 240-byte optional header at 0x58 and the one section header after
    // it, ending at 0x170.
    QByteArray image(0x200, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    Put32(image, 0x3C, 0x40);
    image.replace(0x40, 4, QByteArray("PE\0\0", 4));
    const int coff = 0x44;
    // The machine is x64 with one section; the entry point stays zero, so the module carries data
    // only.
    Put16(image, coff + 0, 0x8664);
    Put16(image, coff + 2, 1);
    Put16(image, coff + 16, 240);
    Put16(image, coff + 18, 0x2022); // executable image, large addresses, DLL
    const int opt = coff + 20;
    Put16(image, opt + 0, 0x20B);
    image[opt + 2] = 1;
    Put32(image, opt + 8, rawSize);
    qToLittleEndian(quint64(0x180000000ull), image.data() + opt + 24);
    Put32(image, opt + 32, 0x1000);
    Put32(image, opt + 36, 0x200);
    Put16(image, opt + 40, 6);
    Put16(image, opt + 48, 6);
    Put32(image, opt + 56, sectionRva + ((size + 0xFFF) & ~0xFFFu));
    Put32(image, opt + 60, 0x200);
    Put16(image, opt + 68, 2);      // Windows GUI
    Put16(image, opt + 70, 0x0160); // dynamic base, NX, high entropy
    qToLittleEndian(quint64(0x100000), image.data() + opt + 72);
    qToLittleEndian(quint64(0x1000), image.data() + opt + 80);
    qToLittleEndian(quint64(0x100000), image.data() + opt + 88);
    qToLittleEndian(quint64(0x1000), image.data() + opt + 96);
    Put32(image, opt + 108, 16);
    // Data directory 2, the resource table, covers the whole section.
    Put32(image, opt + 112 + 2 * 8, sectionRva);
    Put32(image, opt + 112 + 2 * 8 + 4, size);
    const int sec = opt + 240;
    image.replace(sec, 8, QByteArray(".rsrc\0\0\0", 8));
    Put32(image, sec + 8, size);
    Put32(image, sec + 12, sectionRva);
    Put32(image, sec + 16, rawSize);
    Put32(image, sec + 20, 0x200);
    Put32(image, sec + 36, 0x40000040); // initialized data, readable
    // The section is padded with zeros to its rounded raw size, matching the header.
    section.append(QByteArray(qsizetype(rawSize - size), '\0'));
    return image + section;
}
