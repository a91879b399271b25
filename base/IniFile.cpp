/*
 * Keeps a settings file as a list of its lines, each with its own text and, for section and key
 * lines, the parsed name and value. Reads search this list without regard to case, and the first
 * match wins. A key belongs to the section line above it, up to the next section line. A write
 * changes or inserts one line and then rewrites the whole file from the stored texts, so comments,
 * blank lines and lines it does not recognise go back as they were read.
 */
#include "base/IniFile.h"

#include "base/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Settings files written on other systems may be in an 8-bit code page: text that is not valid
// UTF-8 is read as Latin-1 rather than turned into replacement characters.
QString DecodeText(const QByteArray& bytes) {
    QByteArray data = bytes;
    // A UTF-8 byte order mark is dropped before decoding, so it never becomes part of the first
    // line.
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    // A single invalid byte anywhere sends the whole file through Latin-1, which maps every byte
    // to one character and so cannot fail.
    if (utf8.hasError()) return QString::fromLatin1(data);
    return text;
}

// Profile values lose one pair of matching quotes around them.
QString Unquote(const QString& value) {
    // "'abc'" gives abc. "'abc\"" stays as it is, and so does a lone quote character, because both
    // ends must be the same quote and there must be at least two characters.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// A value must stay on one line of the file: each CRLF, CR or LF becomes one space.
QString OneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}
} // namespace

// A file that cannot be opened leaves the object empty, with Exists() false; the first write then
// creates the file.
IniFile::IniFile(const QString& fileName) : fileName_(fileName) {
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly)) return;
    exists_ = true;
    const QByteArray bytes = file.readAll();
    // One CRLF anywhere makes every line written later end in CRLF; otherwise lines end in LF.
    if (bytes.contains("\r\n")) newline_ = QStringLiteral("\r\n");
    Parse(DecodeText(bytes));
}

void IniFile::Parse(const QString& content) {
    QString text = content;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList rows = text.split(u'\n');
    // A final line end makes split give one empty row. That row is dropped so that it is not
    // written back as an extra blank line.
    if (!rows.isEmpty() && rows.back().isEmpty()) rows.removeLast();
    lines_.reserve(rows.size());
    for (const QString& row : rows) {
        Line line;
        line.text = row;
        const QString trimmed = row.trimmed();
        if (trimmed.startsWith(u'[')) {
            const int close = trimmed.indexOf(u']');
            // A '[' with no ']' after it leaves the line as Other, so it is never a section.
            if (close > 0) {
                line.kind = Line::Section;
                line.name = trimmed.mid(1, close - 1).trimmed();
            }
        } else if (!trimmed.startsWith(u';')) {
            const int eq = trimmed.indexOf(u'=');
            // A line with no '=', or with nothing before it, stays Other. Lines starting with ';'
            // are comments and never reach this test.
            if (eq > 0) {
                line.kind = Line::Key;
                line.name = trimmed.left(eq).trimmed();
                line.value = trimmed.mid(eq + 1).trimmed();
            }
        }
        lines_.push_back(std::move(line));
    }
}

// Only the first section of a given name is ever read or written; a later section with the same
// name is skipped.
int IniFile::FindSection(const QString& section) const {
    const QString wanted = section.trimmed();
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Section && SameName(lines_[i].name, wanted)) return int(i);
    return -1;
}

int IniFile::FindKey(int sectionLine, const QString& key) const {
    const QString wanted = key.trimmed();
    // The search stops at the next section line, so a key of the same name further down the file
    // is not found.
    for (size_t i = size_t(sectionLine) + 1; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Section) break;
        if (lines_[i].kind == Line::Key && SameName(lines_[i].name, wanted)) return int(i);
    }
    return -1;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    const int s = FindSection(section);
    const int k = s < 0 ? -1 : FindKey(s, key);
    const QString value = k < 0 ? defaultValue : Unquote(lines_[size_t(k)].value);
    // The result is cut to MaxValueLength characters, and the default is cut too.
    return value.left(MaxValueLength);
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    bool ok = false;
    // The empty text ReadString gives for a missing key fails toInt, so a missing key also gives
    // defaultValue.
    const int value = ReadString(section, key).toInt(&ok);
    return ok ? value : defaultValue;
}

bool IniFile::SectionExists(const QString& section) const {
    return FindSection(section) >= 0;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const {
    const int s = FindSection(section);
    return s >= 0 && FindKey(s, key) >= 0;
}

QStringList IniFile::ReadSections() const {
    QStringList names;
    for (const Line& line : lines_)
        if (line.kind == Line::Section && !names.contains(line.name, Qt::CaseInsensitive)) names << line.name;
    return names;
}

QStringList IniFile::ReadSection(const QString& section) const {
    QStringList keys;
    const int s = FindSection(section);
    if (s < 0) return keys;
    for (size_t i = size_t(s) + 1; i < lines_.size() && lines_[i].kind != Line::Section; ++i)
        if (lines_[i].kind == Line::Key && !keys.contains(lines_[i].name, Qt::CaseInsensitive))
            keys << lines_[i].name;
    return keys;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    Line entry;
    entry.kind = Line::Key;
    entry.name = key.trimmed();
    entry.value = OneLine(value).trimmed();
    int s = FindSection(section);
    // A missing section is added at the end of the file.
    if (s < 0) {
        Line header;
        header.kind = Line::Section;
        header.name = section.trimmed();
        header.text = QLatin1Char('[') + header.name + QLatin1Char(']');
        lines_.push_back(header);
        s = int(lines_.size()) - 1;
    }
    const int k = FindKey(s, key);
    if (k >= 0) {
        // An existing key keeps its name as spelled in the file. Its whole line is rewritten as
        // name=value, so any spacing around '=' is lost.
        entry.name = lines_[size_t(k)].name;
        entry.text = entry.name + QLatin1Char('=') + entry.value;
        lines_[size_t(k)] = entry;
    } else {
        // New keys go after the section's last key line, before any blank lines that end it.
        size_t at = size_t(s) + 1;
        // at ends just past the section's last non-blank line. For '[a]', 'x=1', '', '[b]' the new
        // key goes in at index 2, ahead of the blank line.
        for (size_t i = at; i < lines_.size() && lines_[i].kind != Line::Section; ++i)
            if (!lines_[i].text.trimmed().isEmpty()) at = i + 1;
        entry.text = entry.name + QLatin1Char('=') + entry.value;
        lines_.insert(lines_.begin() + std::ptrdiff_t(at), entry);
    }
    Save();
}

void IniFile::Save() {
    QString content;
    for (const Line& line : lines_)
        content += line.text + newline_;
    // QSaveFile writes to a temporary file and replaces the old file only at commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(fileName_, file.errorString()));
    // Owner-only before a word is written (a file system without permissions keeps its own).
    if (HoldsSecrets(fileName_)) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(content.toUtf8()) < 0 || !file.commit())
        throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(fileName_, file.errorString()));
    exists_ = true;
}

bool HoldsSecrets(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName().toLower();
    // Only the file name counts, lower-cased, whatever folder the file is in.
    return name == QLatin1String("tietokanta.ini") || name == QLatin1String("asetukset.ini");
}

void KeepSecretsOwnerOnly(const QString& folder) {
    for (const char* name : {"tietokanta.ini", "asetukset.ini"}) {
        QFile file(QDir(folder).filePath(QLatin1String(name)));
        // A file that grants group or others any read or write is set to exactly owner read and
        // write; every other permission bit is cleared.
        if (file.exists() && (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ReadOther | QFileDevice::WriteOther)))
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// A temporary object reads and parses the whole file for this one value.
QString IniFile::Read(const QString& fileName, const QString& section, const QString& key) {
    return IniFile(fileName).ReadString(section, key);
}
