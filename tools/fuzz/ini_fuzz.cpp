// libFuzzer target: any bytes as a settings file. Reads every section and key, then writes a value
// to a section that exists and to one that does not, and reads the file back.
#include "FuzzFile.h"
#include "base/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = QString::fromStdString(WriteFuzzFile("fuzz.ini", data, size));
    IniFile ini(path);
    const QStringList sections = ini.ReadSections();
    for (const QString& section : sections)
        for (const QString& key : ini.ReadSection(section)) {
            (void)ini.ReadString(section, key);
            (void)ini.ReadInteger(section, key, -1);
            (void)ini.ValueExists(section, key);
        }
    if (!sections.isEmpty())
        ini.WriteString(sections.front(), QStringLiteral("Avain"), QStringLiteral("arvo"));
    ini.WriteString(QStringLiteral("Uusi"), QStringLiteral("Avain"), QStringLiteral("x=y"));
    const IniFile again(path);
    if (again.ReadString(QStringLiteral("Uusi"), QStringLiteral("Avain")) != QStringLiteral("x=y"))
        std::abort();
    return 0;
}
