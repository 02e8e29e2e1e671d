// A CSV reader over text in memory: a header row of column names, a fixed delimiter, cells quoted
// with '"' (holding delimiters, doubled quotes and line breaks), comment lines that begin with
// '#' outside a quoted cell, blank lines skipped, header names matched exactly, cells untrimmed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace blueprint {

struct CsvConfiguration {
    bool HasHeaderRecord = true;
    char Delimiter = ',';
    char Quote = '"';
    bool AllowComments = true;
    char Comment = '#';
    bool IgnoreBlankLines = true;
};

class CsvReader {
public:
    // Reads the header row when the configuration has one; text without any row fails.
    CsvReader(std::string_view text, const CsvConfiguration& configuration);
    // A reader of the same text and header that reads on from `position` (the start of a row, or
    // what is taken for one), for reading parts of one text at once.
    CsvReader(const CsvReader& headerOf, size_t position);
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // Advances to the next row; false at the end of the text.
    bool Read();

    const std::vector<std::string>& HeaderRecord() const { return header_; }
    // The column of a header name. A name the header lacks fails with an index-out-of-range
    // error; a name that occurs twice fails with a plain error.
    int GetFieldIndex(std::string_view name) const;
    // The current row's cell; an index outside the row fails with an index-out-of-range error.
    std::string_view GetField(int index) const {
        if (index < 0 || index >= ColumnCount()) FieldIndexOutOfRange(index);
        const Cell& c = cells_[size_t(index)];
        return c.data ? std::string_view(c.data, c.size) : std::string_view(unquoted_.data() + c.offset, c.size);
    }
    int ColumnCount() const { return static_cast<int>(cells_.size()); }
    // Line number (from 1) where the current row starts; counted from the reader's own start
    // for a reader made at a position.
    int Row() const { return rowLine_; }
    // Where the current row starts in the text, and where the next Read goes on from.
    size_t RowStart() const { return rowStart_; }
    size_t Position() const { return pos_; }
    std::string_view Text() const { return text_; }

    void Close() {}

    // Tells readers apart for the whole run (never reused), so what a record reader worked out
    // from one text's header is not taken for another's.
    uint64_t Id() const { return id_; }
    // A place for what the readers of this text work out once from its header (their column
    // bindings), under a slot number from NewStateSlot(); it lives as long as this reader.
    std::shared_ptr<void>& State(size_t slot) {
        if (slot >= states_.size()) states_.resize(slot + 1);
        return states_[slot];
    }
    static size_t NewStateSlot();

private:
    bool ReadRecord();
    [[noreturn]] static void FieldIndexOutOfRange(int index);

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    // A cell is a piece of the text itself, or (when it had to be unquoted) of unquoted_.
    struct Cell {
        const char* data;
        size_t offset;
        size_t size;
    };

    std::string_view text_;
    CsvConfiguration config_;
    bool stops_[256] = {};  // characters that end an unquoted cell
    size_t pos_ = 0;
    int line_ = 1;
    int rowLine_ = 0;
    size_t rowStart_ = 0;
    std::vector<Cell> cells_;
    std::string unquoted_;  // the current row's cells that held quotes, one after the other
    std::vector<std::string> header_;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> headerIndex_;  // -1: name occurs twice
    uint64_t id_;
    std::vector<std::shared_ptr<void>> states_;
};

} // namespace blueprint
