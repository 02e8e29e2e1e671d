#include "blueprint/reader/CsvReader.h"

#include <stdexcept>

#include "blueprint/converters/ConversionErrors.h"

namespace blueprint {

CsvReader::CsvReader(std::string_view text, const CsvConfiguration& configuration) : text_(text), config_(configuration) {
    if (!config_.HasHeaderRecord) return;
    if (!ReadRecord()) throw std::runtime_error("No header record was found.");
    header_.reserve(cellEnds_.size());
    for (int i = 0; i < ColumnCount(); ++i) {
        std::string name(GetField(i));
        auto [it, added] = headerIndex_.emplace(name, i);
        if (!added) it->second = -1;
        header_.push_back(std::move(name));
    }
}

bool CsvReader::Read() { return ReadRecord(); }

bool CsvReader::ReadRecord() {
    const char delimiter = config_.Delimiter, quote = config_.Quote;
    auto atLineEnd = [&](size_t p) { return p < text_.size() && (text_[p] == '\n' || text_[p] == '\r'); };
    auto skipLineEnd = [&](size_t& p) {
        if (p < text_.size() && text_[p] == '\r') ++p;
        if (p < text_.size() && text_[p] == '\n') ++p;
        ++line_;
    };

    // Skip comment lines and blank lines before the record.
    while (pos_ < text_.size()) {
        if (config_.AllowComments && text_[pos_] == config_.Comment) {
            while (pos_ < text_.size() && !atLineEnd(pos_)) ++pos_;
            if (pos_ < text_.size()) skipLineEnd(pos_);
            continue;
        }
        if (config_.IgnoreBlankLines && atLineEnd(pos_)) {
            skipLineEnd(pos_);
            continue;
        }
        break;
    }
    if (pos_ >= text_.size()) {
        cells_.clear();
        cellEnds_.clear();
        return false;
    }

    rowLine_ = line_;
    cells_.clear();
    cellEnds_.clear();
    while (true) {
        // One cell.
        if (pos_ < text_.size() && text_[pos_] == quote) {
            ++pos_;
            while (pos_ < text_.size()) {
                char c = text_[pos_];
                if (c == quote) {
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == quote) {
                        cells_.push_back(quote);
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                if (c == '\n' || (c == '\r' && !(pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n'))) ++line_;
                cells_.push_back(c);
                ++pos_;
            }
            // Text after the closing quote belongs to the cell as it stands.
            while (pos_ < text_.size() && text_[pos_] != delimiter && !atLineEnd(pos_)) cells_.push_back(text_[pos_++]);
        } else {
            size_t start = pos_;
            while (pos_ < text_.size() && text_[pos_] != delimiter && !atLineEnd(pos_)) ++pos_;
            cells_.append(text_.substr(start, pos_ - start));
        }
        cellEnds_.push_back(cells_.size());
        if (pos_ < text_.size() && text_[pos_] == delimiter) {
            ++pos_;
            continue;
        }
        if (pos_ < text_.size()) skipLineEnd(pos_);
        return true;
    }
}

int CsvReader::GetFieldIndex(std::string_view name) const {
    auto it = headerIndex_.find(name);
    if (it == headerIndex_.end())
        throw IndexOutOfRangeError("Field with name '" + std::string(name) + "' does not exist.");
    if (it->second < 0)
        throw std::runtime_error("Field with name '" + std::string(name) + "' occurs more than once in the header.");
    return it->second;
}

std::string_view CsvReader::GetField(int index) const {
    if (index < 0 || index >= ColumnCount())
        throw IndexOutOfRangeError("Field at index '" + std::to_string(index) + "' does not exist.");
    size_t start = index == 0 ? 0 : cellEnds_[size_t(index) - 1];
    return std::string_view(cells_).substr(start, cellEnds_[size_t(index)] - start);
}

} // namespace blueprint
