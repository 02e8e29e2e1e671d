// A CSV reader over text in memory: a header row of column names, a fixed delimiter, cells quoted
// with '"' (holding delimiters, doubled quotes and line breaks), comment lines that begin with
// '#' outside a quoted cell, blank lines skipped, header names matched exactly, cells untrimmed.
#pragma once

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

    // Advances to the next row; false at the end of the text.
    bool Read();

    const std::vector<std::string>& HeaderRecord() const { return header_; }
    // The column of a header name. A name the header lacks fails with an index-out-of-range
    // error; a name that occurs twice fails with a plain error.
    int GetFieldIndex(std::string_view name) const;
    // The current row's cell; an index outside the row fails with an index-out-of-range error.
    std::string_view GetField(int index) const;
    int ColumnCount() const { return static_cast<int>(cellEnds_.size()); }
    // Line number (from 1) where the current row starts.
    int Row() const { return rowLine_; }

    void Close() {}

private:
    bool ReadRecord();

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };

    std::string_view text_;
    CsvConfiguration config_;
    size_t pos_ = 0;
    int line_ = 1;
    int rowLine_ = 0;
    std::string cells_;             // the current row's cells, one after the other
    std::vector<size_t> cellEnds_;  // end offset of each cell in cells_
    std::vector<std::string> header_;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> headerIndex_;  // -1: name occurs twice
};

} // namespace blueprint
