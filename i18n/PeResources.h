// RCDATA resources of a Windows PE module (PE32 or PE32+), read as data: nothing in the module is
// run or mapped. Every offset and length is checked against the file; a damaged module reads as
// "not a module" or as a missing resource, never past its end.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>
#include <optional>
#include <string_view>

class PeResources {
public:
    // Parses the module; false when it is not a PE module with a resource directory.
    bool Load(QByteArray bytes);
    bool LoadFile(const QString& fileName);
    void Clear();
    bool Loaded() const { return loaded_; }

    // The RCDATA resource of that name (compared without regard to case, as Windows does) or, for a
    // name of decimal digits, of that numeric id. Empty when there is none.
    std::optional<std::string_view> RcData(const QString& name) const;

    // The names of every RCDATA resource (numeric ids as decimal digits), in directory order.
    QStringList RcDataNames() const;

private:
    struct Span {
        quint32 offset = 0;
        quint32 size = 0;
    };
    std::optional<quint32> RvaToOffset(quint32 rva, quint32 size) const;
    bool In(quint64 offset, quint64 size) const { return offset <= quint64(bytes_.size()) && size <= quint64(bytes_.size()) - offset; }
    quint16 U16(quint64 offset) const;
    quint32 U32(quint64 offset) const;
    std::optional<std::string_view> Data(quint32 entryOffset) const;

    QByteArray bytes_;
    bool loaded_ = false;
    Span resources_;       // the resource directory, in file offsets
    quint32 resourceRva_ = 0;
    struct Section {
        quint32 rva, virtualSize, rawOffset, rawSize;
    };
    std::vector<Section> sections_;
};
