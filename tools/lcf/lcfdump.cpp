// lcfdump FILE LANGID: prints what the program would apply from a language file for that language:
// first "open: N" (-1 no language file, 0 language missing, 1 open); when open, "columns: F S"
// (window text column and string column); then each window table, sorted by name, as "window NAME"
// and one "path<TAB>text" line per record in the order they are applied; then "string N<TAB>text"
// for each built-in string with a text, ascending. Backslash, tab and line breaks are written
// \\, \t and \n.
#include "i18n/LanguageFile.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int language = args.value(2).toInt(&ok);
    if (args.size() != 3 || !ok) {
        std::fprintf(stderr, "usage: lcfdump FILE LANGID\n");
        return 2;
    }
    std::fputs(DumpLanguageFile(args[1], language).toUtf8().constData(), stdout);
    return 0;
}
