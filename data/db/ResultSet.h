// The rows a statement returned, every value as text (or null), with the column names and types.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Rows of text cells kept in one buffer: the UTF-8 bytes of every cell one after another and where
// each cell ends. A list of 200,000 reservations takes a few tens of megabytes instead of a value
// object and a string for every cell; a cell becomes a QString when it is read.
class TRows {
public:
    class Row {
    public:
        Row(const TRows* rows, std::size_t row) : rows_(rows), row_(row) {}
        // The cell as a value: its text, or a null QVariant for SQL NULL.
        QVariant operator[](std::size_t column) const { return rows_->Value(row_, column); }
        QVariant at(std::size_t column) const { return rows_->Value(row_, column); }
        QString Text(std::size_t column) const { return rows_->Text(row_, column); }
        bool IsNull(std::size_t column) const { return rows_->IsNull(row_, column); }
        std::size_t size() const { return std::size_t(rows_->columns_); }
        // The row's cells as values, in column order.
        class Cells {
        public:
            Cells(const Row* row, std::size_t column) : row_(row), column_(column) {}
            QVariant operator*() const { return (*row_)[column_]; }
            Cells& operator++() { return ++column_, *this; }
            bool operator!=(const Cells& other) const { return column_ != other.column_; }

        private:
            const Row* row_;
            std::size_t column_;
        };
        Cells begin() const { return Cells(this, 0); }
        Cells end() const { return Cells(this, size()); }

    private:
        const TRows* rows_;
        std::size_t row_;
    };
    class Iterator {
    public:
        Iterator(const TRows* rows, std::size_t row) : rows_(rows), row_(row) {}
        Row operator*() const { return Row(rows_, row_); }
        Iterator& operator++() { return ++row_, *this; }
        bool operator!=(const Iterator& other) const { return row_ != other.row_; }
        bool operator==(const Iterator& other) const { return row_ == other.row_; }

    private:
        const TRows* rows_;
        std::size_t row_;
    };

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    Row operator[](std::size_t row) const { return Row(this, row); }
    Row at(std::size_t row) const;
    Row front() const { return Row(this, 0); }
    Row back() const { return Row(this, size() - 1); }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

    QString Text(std::size_t row, std::size_t column) const;
    // The cell's UTF-8 bytes where they lie, valid while the rows are: empty for an empty text and
    // for SQL NULL.
    std::string_view Utf8(std::size_t row, std::size_t column) const {
        const std::size_t cell = Cell(row, column);
        const uint32_t start = Start(cell), end = End(cell) & positionMask;
        return end == start ? std::string_view() : std::string_view(At(start), end - start);
    }
    bool IsNull(std::size_t row, std::size_t column) const { return End(Cell(row, column)) & nullBit; }
    QVariant Value(std::size_t row, std::size_t column) const;
    // Whether the cell's text equals the text without regard to case.
    bool Equals(std::size_t row, std::size_t column, const QString& text) const;

    // Filling: the column count first, then each row's cells in order.
    void SetColumnCount(int columns) { columns_ = columns; }
    int ColumnCount() const { return columns_; }
    void AddCell(const char* utf8, std::size_t length);
    void AddNull();
    void AddRow(const std::vector<QVariant>& cells);
    // The memory the rows take.
    std::size_t Bytes() const;

    TRows() = default;
    TRows(const TRows& other) { *this = other; }
    TRows& operator=(const TRows& other);
    TRows(TRows&&) noexcept = default;
    TRows& operator=(TRows&&) noexcept = default;
    bool operator==(const TRows& other) const;

private:
    // The texts lie in blocks of a megabyte, filled one after another, so that a long list grows
    // without being copied to ever larger buffers. A cell never crosses from one block into the
    // next: one that does not fit starts a new block, and one longer than a block gets blocks of
    // its own, one after another in memory. Positions count through the blocks as one space.
    static constexpr int blockBits = 20;
    static constexpr uint32_t blockSize = 1u << blockBits;
    static constexpr uint32_t nullBit = 0x80000000u, newBlockBit = 0x40000000u, positionMask = 0x3FFFFFFFu;
    static constexpr std::size_t endsPerChunk = 1u << 16;

    std::size_t Cell(std::size_t row, std::size_t column) const {
        return row * std::size_t(columns_) + column;
    }
    uint32_t End(std::size_t cell) const { return ends_[cell >> 16][cell & (endsPerChunk - 1)]; }
    uint32_t Start(std::size_t cell) const;
    const char* At(uint32_t position) const {
        return blocks_[position >> blockBits] + (position & (blockSize - 1));
    }
    void PushEnd(uint32_t end);
    // Room for a cell of the length at the current position; whether it starts a new block.
    bool MakeRoom(std::size_t length);

    int columns_ = 0;
    std::size_t cells_ = 0;
    uint32_t used_ = 0;                             // the position after the last cell
    std::vector<char*> blocks_;                     // each block of the space, by its number
    std::vector<std::shared_ptr<char[]>> storage_;  // the memory behind the blocks
    std::vector<std::unique_ptr<uint32_t[]>> ends_; // where each cell ends, with its flags
};

inline std::size_t TRows::size() const {
    return columns_ ? cells_ / std::size_t(columns_) : 0;
}

struct ResultSet {
    enum class ColumnKind { Text, Integer, Number, Date, DateTime };

    bool hasRows = false; // the statement returns a result set (a SELECT), even an empty one
    QStringList columns;
    std::vector<ColumnKind> kinds;
    TRows rows;
    qint64 affectedRows = 0;
    qint64 insertId = 0;

    // Index of a column without regard to case; -1 when there is none.
    int ColumnIndex(const QString& name) const;
};
