/*
 * Reads and fills the packed text rows: each cell's end position is stored with two flag bits, and
 * its start is the previous cell's end, or the next block boundary when the cell carries the
 * new-block flag. Filling goes through MakeRoom, which decides whether the current block can take
 * the bytes, then PushEnd records the end. Copies share the text blocks but not the end table, and
 * a block shared with a copy is never written into again.
 */
#include "data/db/ResultSet.h"

#include <cstring>
#include <stdexcept>

int ResultSet::ColumnIndex(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

TRows::Row TRows::at(std::size_t row) const {
    if (row >= size()) throw std::out_of_range("TRows::at");
    return Row(this, row);
}

uint32_t TRows::Start(std::size_t cell) const {
    const uint32_t end = End(cell);
    // The previous end's flags are masked off so that a null or new-block mark does not shift the
    // position.
    const uint32_t previous = cell ? End(cell - 1) & positionMask : 0;
    if (!(end & newBlockBit)) return previous;
    // The cell begins a block: the one after the block the previous cell ended in.
    return (previous + blockSize - 1) & ~(blockSize - 1);
}

QString TRows::Text(std::size_t row, std::size_t column) const {
    const std::size_t cell = Cell(row, column);
    const uint32_t start = Start(cell), end = End(cell) & positionMask;
    // An empty text and SQL NULL both read as a null QString here; Value tells them apart by the
    // null flag.
    return end == start ? QString() : QString::fromUtf8(At(start), qsizetype(end - start));
}

QVariant TRows::Value(std::size_t row, std::size_t column) const {
    if (IsNull(row, column)) return QVariant();
    return Text(row, column);
}

bool TRows::Equals(std::size_t row, std::size_t column, const QString& text) const {
    return Text(row, column).compare(text, Qt::CaseInsensitive) == 0;
}

void TRows::PushEnd(uint32_t end) {
    // A chunk of 65,536 ends is added whenever the count reaches a multiple of it, so stored ends
    // never move.
    if (cells_ % endsPerChunk == 0) ends_.push_back(std::make_unique<uint32_t[]>(endsPerChunk));
    ends_.back()[cells_ % endsPerChunk] = end;
    ++cells_;
}

bool TRows::MakeRoom(std::size_t length) {
    if (length == 0) return false; // an empty text takes no room
    const uint32_t inBlock = used_ & (blockSize - 1);
    // False when used_ sits exactly at the end of the last block or no block exists yet.
    const bool inAllocatedBlock = used_ < uint32_t(blocks_.size()) << blockBits;
    // The last block is shared with a copy of these rows: it is not written into any more.
    const bool shared = !storage_.empty() && storage_.back().use_count() > 1;
    if (inAllocatedBlock && !shared && inBlock + length <= blockSize) return false;
    const std::size_t count = (length + blockSize - 1) / blockSize;
    // A 3,145,728-byte cell gets three adjacent blocks from the next boundary; the unused tail of
    // the old block is skipped.
    const uint64_t start = (uint64_t(used_) + blockSize - 1) & ~uint64_t(blockSize - 1);
    // Positions must fit in the 30 bits below the two flags.
    if (start + count * blockSize > positionMask) throw std::length_error("a result larger than a gigabyte");
    std::shared_ptr<char[]> memory(new char[count * blockSize]);
    for (std::size_t i = 0; i < count; ++i) blocks_.push_back(memory.get() + i * blockSize);
    storage_.push_back(std::move(memory));
    used_ = uint32_t(start);
    return true;
}

void TRows::AddCell(const char* utf8, std::size_t length) {
    const bool newBlock = MakeRoom(length);
    if (length) std::memcpy(blocks_[used_ >> blockBits] + (used_ & (blockSize - 1)), utf8, length);
    used_ += uint32_t(length);
    // The new-block flag lets Start place this cell at the block boundary instead of at the
    // previous end.
    PushEnd(used_ | (newBlock ? newBlockBit : 0));
}

void TRows::AddNull() { PushEnd(used_ | nullBit); }

void TRows::AddRow(const std::vector<QVariant>& cells) {
    for (int c = 0; c < columns_; ++c) {
        const QVariant& v = std::size_t(c) < cells.size() ? cells[std::size_t(c)] : QVariant();
        if (v.isNull()) {
            AddNull();
            continue;
        }
        const QByteArray utf8 = v.toString().toUtf8();
        AddCell(utf8.constData(), std::size_t(utf8.size()));
    }
}

std::size_t TRows::Bytes() const {
    std::size_t blocks = 0;
    for (const char* b : blocks_) blocks += b ? blockSize : 0;
    return blocks + ends_.size() * endsPerChunk * sizeof(uint32_t);
}

TRows& TRows::operator=(const TRows& other) {
    if (this == &other) return *this;
    columns_ = other.columns_;
    cells_ = other.cells_;
    used_ = other.used_;
    blocks_ = other.blocks_;
    storage_ = other.storage_; // the texts are shared; neither copy writes into a shared block
    ends_.clear();
    for (const auto& chunk : other.ends_) {
        // The end table is copied so that appending to either copy never alters the other's cells.
        ends_.push_back(std::make_unique<uint32_t[]>(endsPerChunk));
        std::memcpy(ends_.back().get(), chunk.get(), endsPerChunk * sizeof(uint32_t));
    }
    return *this;
}

bool TRows::operator==(const TRows& other) const {
    if (columns_ != other.columns_ || cells_ != other.cells_) return false;
    for (std::size_t r = 0; r < size(); ++r)
        for (std::size_t c = 0; c < std::size_t(columns_); ++c)
            if (IsNull(r, c) != other.IsNull(r, c) || Text(r, c) != other.Text(r, c)) return false;
    return true;
}
