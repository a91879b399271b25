// Settings file in the Windows profile format: [section] lines and key=value lines, section and key
// names without regard to case, values of at most 2047 characters, an empty default for every key.
// The file is read once when the object is made; every write goes to disk at once and creates the
// file, the section and the key as needed.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class IniFile {
public:
    static constexpr int MaxValueLength = 2047;

    explicit IniFile(const QString& fileName);

    const QString& FileName() const { return fileName_; }
    // Whether the file existed when it was read (or has been written since).
    bool Exists() const { return exists_; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // The value as a whole number; the default when it is missing or not a number.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    void WriteString(const QString& section, const QString& key, const QString& value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const; // key names, in file order

    // One-off read: opens the file, reads one value.
    static QString Read(const QString& fileName, const QString& section, const QString& key);

private:
    struct Line {
        QString text;
        enum Kind { Other, Section, Key } kind = Other;
        QString name;  // section or key name, trimmed
        QString value; // key lines: the raw value, trimmed
    };
    void Parse(const QString& content);
    int FindSection(const QString& section) const; // index of the section line, or -1
    int FindKey(int sectionLine, const QString& key) const;
    void Save();

    QString fileName_;
    bool exists_ = false;
    QString newline_ = QStringLiteral("\n");
    std::vector<Line> lines_;
};

// The settings files that may hold a password (the database server's, the login's prefill) are
// readable and writable by their owner only: made so when written, and when Tontora starts.
bool HoldsSecrets(const QString& fileName);
void KeepSecretsOwnerOnly(const QString& folder);

