// libFuzzer target: any bytes as a base-statement file under lang/. Reads it and joins it with a
// clause and its bound values, as a refresh does, down to the text the server would get.
#include "FuzzFile.h"
#include "data/db/Statement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = QString::fromStdString(WriteFuzzFile("asiakkaat.sql", data, size));
    const QString base = ReadBaseStatement(path);
    const Statement clause = Statement(" WHERE id=") + Value(7) + " AND nimi LIKE " + Value(base.left(20));
    const Statement full = Statement(base + u'\n') + clause;
    if (full.Values().size() != 2) std::abort();
    (void)full.WithLinePrefix(base).Text().toUtf8();
    return 0;
}
