// Writing language files: the readable source of tools/lcfbuild and the PE32+ module it becomes.
//
// Source, one line each (texts escaped with \\, \t and \n; \N is "no text for this language"):
//   languages<TAB>1035<TAB>1033      language identifiers, in column order
//   flags<TAB>1                      optional; bit 0: string tables carry one extra column in front
//   window<TAB>TMAIN                 a window table follows: path<TAB>text<TAB>text...
//   strings                          string tables follow: number<TAB>text<TAB>text...
// Blank lines and lines starting with "#" are skipped.
#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

struct LcfSource {
    using Texts = std::vector<std::optional<QString>>; // one per column; nullopt: no text
    struct Record {
        QString path;
        Texts texts;
    };
    int flags = 0;
    std::vector<int> languages;
    std::vector<std::pair<QString, std::vector<Record>>> windows; // in file order
    std::map<int, Texts> strings;
};

// Parses a source text; on an error returns false and says which line and why.
bool ParseLcfSource(const QString& text, LcfSource& source, QString& error);
// The language file's resources by name: header, window tables, string tables (named by number).
std::vector<std::pair<QString, QByteArray>> LcfResources(const LcfSource& source);
// The language file's bytes.
QByteArray BuildLcf(const LcfSource& source);
// A resource-only PE32+ module holding the named RCDATA resources.
QByteArray BuildResourceModule(const std::vector<std::pair<QString, QByteArray>>& resources);

QString EscapeLcfText(const QString& text);
