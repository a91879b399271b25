/*
 * Reads the resources of a PE32 or PE32+ module held in memory. Load checks the headers, records
 * the section table and works out where the resource directory lies in the file. RcData then walks
 * that directory's type, name and language levels to return the bytes of one RCDATA resource.
 * Header and tree fields are read through U16 and U32, and tree offsets are checked against the
 * recorded directory size. Nothing is answered until a Load succeeds, and the returned views point
 * into the loaded bytes, so they last only until the next Load or Clear.
 */
#include "i18n/PeResources.h"

#include <QFile>

namespace {
constexpr quint32 RcDataType = 10;
// Larger files are refused before being read.
constexpr qint64 MaxModuleSize = 256 << 20;
// The same high bit means a subdirectory in an entry's target and a string name in its key.
constexpr quint32 SubdirectoryFlag = 0x80000000u;
constexpr quint32 NameFlag = 0x80000000u;
} // namespace

// An out-of-range read gives 0, which the checks in Load then reject as a wrong signature or size.
quint16 PeResources::U16(quint64 offset) const {
    if (!In(offset, 2)) return 0;
    const auto* p = reinterpret_cast<const uchar*>(bytes_.constData()) + offset;
    return quint16(p[0] | p[1] << 8);
}

quint32 PeResources::U32(quint64 offset) const {
    if (!In(offset, 4)) return 0;
    const auto* p = reinterpret_cast<const uchar*>(bytes_.constData()) + offset;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

void PeResources::Clear() {
    bytes_.clear();
    sections_.clear();
    loaded_ = false;
    resources_ = {};
    resourceRva_ = 0;
}

bool PeResources::LoadFile(const QString& fileName) {
    Clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxModuleSize) return false;
    return Load(file.readAll());
}

bool PeResources::Load(QByteArray bytes) {
    Clear();
    bytes_ = std::move(bytes);
    // Every failure clears the state, so a failed Load leaves nothing loaded.
    if (!In(0, 64) || U16(0) != 0x5A4D) return Clear(), false; // "MZ"
    const quint32 pe = U32(0x3C);
    if (!In(pe, 24) || U32(pe) != 0x00004550) return Clear(), false; // "PE\0\0"
    const quint16 sectionCount = U16(pe + 6);
    const quint16 optionalSize = U16(pe + 20);
    // The optional header follows the 4-byte signature and the 20-byte COFF header.
    const quint64 optional = quint64(pe) + 24;
    if (!In(optional, optionalSize) || optionalSize < 2) return Clear(), false;
    const quint16 magic = U16(optional);
    quint64 directories;
    quint64 countField;
    // The magic decides where the directory count and the data directories sit; the resource table
    // is directory 2, so at least three directories are needed.
    if (magic == 0x10B) { // PE32
        countField = optional + 92;
        directories = optional + 96;
    } else if (magic == 0x20B) { // PE32+
        countField = optional + 108;
        directories = optional + 112;
    } else {
        return Clear(), false;
    }
    if (countField + 4 > optional + optionalSize) return Clear(), false;
    const quint32 directoryCount = U32(countField);
    if (directoryCount < 3 || directories + 3 * 8 > optional + optionalSize) return Clear(), false;
    resourceRva_ = U32(directories + 2 * 8);
    const quint32 resourceSize = U32(directories + 2 * 8 + 4);

    // Section headers, 40 bytes each, follow the optional header at the size it declares.
    const quint64 table = optional + optionalSize;
    if (!In(table, quint64(sectionCount) * 40)) return Clear(), false;
    for (quint16 i = 0; i < sectionCount; ++i) {
        const quint64 s = table + quint64(i) * 40;
        sections_.push_back({U32(s + 12), U32(s + 8), U32(s + 20), U32(s + 16)});
    }
    if (resourceRva_ == 0 || resourceSize < 16) return Clear(), false;
    // Only the 16-byte root header must map into a section; the rest is clamped below.
    const auto offset = RvaToOffset(resourceRva_, 16);
    if (!offset) return Clear(), false;
    // The directory may claim more than its section holds: keep what is really there.
    quint32 size = resourceSize;
    if (!In(*offset, size)) size = quint32(bytes_.size() - *offset);
    resources_ = {*offset, size};
    loaded_ = true;
    return true;
}

std::optional<quint32> PeResources::RvaToOffset(quint32 rva, quint32 size) const {
    for (const Section& s : sections_) {
        // Only bytes present in the file count: a zero virtual size falls back to the raw size,
        // and a larger one is cut to it. The whole range must lie in one section, and the first
        // section that holds it wins. For example, a section at RVA 0x1000 with raw data at 0x200
        // maps RVA 0x1010, 16 bytes, to offset 0x210.
        const quint32 extent = std::min(s.virtualSize ? s.virtualSize : s.rawSize, s.rawSize);
        if (rva < s.rva) continue;
        const quint64 delta = quint64(rva) - s.rva;
        if (delta + size > extent) continue;
        const quint64 offset = quint64(s.rawOffset) + delta;
        if (!In(offset, size)) return std::nullopt;
        return quint32(offset);
    }
    return std::nullopt;
}

std::optional<std::string_view> PeResources::Data(quint32 entryOffset) const {
    // A data entry: RVA, size, code page, reserved.
    if (quint64(entryOffset) + 16 > resources_.size) return std::nullopt;
    const quint64 at = quint64(resources_.offset) + entryOffset;
    const quint32 rva = U32(at), size = U32(at + 4);
    const auto offset = RvaToOffset(rva, size);
    if (!offset) return std::nullopt;
    return std::string_view(bytes_.constData() + *offset, size);
}

std::optional<std::string_view> PeResources::RcData(const QString& name) const {
    if (!loaded_) return std::nullopt;
    bool numeric = false;
    const uint id = name.toUInt(&numeric);
    // Only a name that starts with a digit and parses below 65536 can match id entries. Named
    // entries are still compared as text, so "12" matches either id 12 or a name 12.
    numeric = numeric && id < 65536 && !name.isEmpty() && name.front().isDigit();

    // One directory of the tree: the entry whose name or id matches, as an offset in the tree.
    auto find = [this](quint32 directory, auto&& matches) -> std::optional<quint32> {
        if (quint64(directory) + 16 > resources_.size) return std::nullopt;
        const quint64 at = quint64(resources_.offset) + directory;
        // Named and id entries are counted together and scanned in order, and the first match
        // wins.
        const quint32 count = quint32(U16(at + 12)) + U16(at + 14);
        for (quint32 i = 0; i < count; ++i) {
            const quint64 entry = quint64(directory) + 16 + quint64(i) * 8;
            if (entry + 8 > resources_.size) return std::nullopt;
            const quint32 key = U32(resources_.offset + entry), target = U32(resources_.offset + entry + 4);
            if (matches(key)) return target;
        }
        return std::nullopt;
    };
    auto nameIs = [&](quint32 key) {
        if (!(key & NameFlag)) return numeric && key == id;
        const quint32 at = key & ~NameFlag;
        if (quint64(at) + 2 > resources_.size) return false;
        const quint32 length = U16(resources_.offset + at);
        // Lengths are in UTF-16 code units and must equal the name's length before the
        // case-insensitive compare.
        if (quint64(at) + 2 + quint64(length) * 2 > resources_.size || length != quint32(name.size())) return false;
        QString entryName(qsizetype(length), Qt::Uninitialized);
        for (quint32 i = 0; i < length; ++i) entryName[i] = QChar(U16(resources_.offset + at + 2 + i * 2));
        return entryName.compare(name, Qt::CaseInsensitive) == 0;
    };

    const auto type = find(0, [](quint32 key) { return key == RcDataType; });
    // The type and name levels must lead to subdirectories and the language level to a leaf;
    // otherwise there is no resource.
    if (!type || !(*type & SubdirectoryFlag)) return std::nullopt;
    const auto named = find(*type & ~SubdirectoryFlag, nameIs);
    if (!named || !(*named & SubdirectoryFlag)) return std::nullopt;
    // Any language: the first one.
    const auto language = find(*named & ~SubdirectoryFlag, [](quint32) { return true; });
    if (!language || (*language & SubdirectoryFlag)) return std::nullopt;
    return Data(*language);
}

QStringList PeResources::RcDataNames() const {
    QStringList names;
    if (!loaded_) return names;
    auto entries = [this](quint32 directory, auto&& visit) {
        if (quint64(directory) + 16 > resources_.size) return;
        const quint64 at = quint64(resources_.offset) + directory;
        const quint32 count = quint32(U16(at + 12)) + U16(at + 14);
        for (quint32 i = 0; i < count; ++i) {
            const quint64 entry = quint64(directory) + 16 + quint64(i) * 8;
            if (entry + 8 > resources_.size) return;
            visit(U32(resources_.offset + entry), U32(resources_.offset + entry + 4));
        }
    };
    entries(0, [&](quint32 type, quint32 target) {
        if (type != RcDataType || !(target & SubdirectoryFlag)) return;
        // Id entries are listed as decimal numbers. Names whose bytes fall outside the directory
        // are skipped, and a truncated directory ends the listing early.
        entries(target & ~SubdirectoryFlag, [&](quint32 key, quint32) {
            if (!(key & NameFlag)) {
                names << QString::number(key);
                return;
            }
            const quint32 at = key & ~NameFlag;
            if (quint64(at) + 2 > resources_.size) return;
            const quint32 length = U16(resources_.offset + at);
            if (quint64(at) + 2 + quint64(length) * 2 > resources_.size) return;
            QString name(qsizetype(length), Qt::Uninitialized);
            for (quint32 i = 0; i < length; ++i) name[i] = QChar(U16(resources_.offset + at + 2 + i * 2));
            names << name;
        });
    });
    return names;
}
