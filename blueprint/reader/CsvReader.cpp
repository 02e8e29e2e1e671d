/*
 * Splits text in memory into rows of cells, one row per Read, moving pos_ past the row and its
 * line end. Cells are views into the text where possible; those with doubled quotes or text after
 * the closing quote are assembled in unquoted_. Both buffers are reused, so a view from GetField
 * must not be kept across the next Read, and the text must outlive the reader. The header is read
 * by the same code, then copied into header_ and indexed by name.
 */
#include "blueprint/reader/CsvReader.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <stdexcept>

#include "blueprint/converters/ConversionErrors.h"

namespace blueprint {

namespace {
std::atomic<uint64_t> nextReaderId{1};
std::atomic<size_t> nextStateSlot{0};
} // namespace

CsvReader::CsvReader(std::string_view text, const CsvConfiguration& configuration)
    : text_(text), config_(configuration), id_(nextReaderId.fetch_add(1, std::memory_order_relaxed)) {
    // The quote is not a stop character, so one in the middle of an unquoted cell is plain text:
    // ab"c stays as it is.
    stops_[static_cast<unsigned char>(config_.Delimiter)] = true;
    stops_[static_cast<unsigned char>('\n')] = true;
    stops_[static_cast<unsigned char>('\r')] = true;
    if (!config_.HasHeaderRecord) return;
    if (!ReadRecord()) throw std::runtime_error("No header record was found.");
    header_.reserve(cells_.size());
    for (int i = 0; i < ColumnCount(); ++i) {
        std::string name(GetField(i));
        auto [it, added] = headerIndex_.emplace(name, i);
        // A repeated name does not fail here, only when GetFieldIndex is asked for it: the header
        // a,b,a loads and b still resolves to 1.
        if (!added) it->second = -1;
        header_.push_back(std::move(name));
    }
}

// Shares the text but copies the header, so no header row is read at the new position. A position
// beyond the text is clamped to its end, where Read returns false.
CsvReader::CsvReader(const CsvReader& headerOf, size_t position)
    : text_(headerOf.text_),
      config_(headerOf.config_),
      pos_(std::min(position, headerOf.text_.size())),
      header_(headerOf.header_),
      headerIndex_(headerOf.headerIndex_),
      id_(nextReaderId.fetch_add(1, std::memory_order_relaxed)) {
    std::copy(std::begin(headerOf.stops_), std::end(headerOf.stops_), std::begin(stops_));
}

size_t CsvReader::NewStateSlot() { return nextStateSlot.fetch_add(1, std::memory_order_relaxed); }

bool CsvReader::Read() { return ReadRecord(); }

bool CsvReader::ReadRecord() {
    const char quote = config_.Quote;
    const char* text = text_.data();
    const size_t size = text_.size();
    auto atLineEnd = [&](size_t p) { return p < size && (text[p] == '\n' || text[p] == '\r'); };
    // Takes \r\n, a lone \r or a lone \n as one line end.
    auto skipLineEnd = [&](size_t& p) {
        if (p < size && text[p] == '\r') ++p;
        if (p < size && text[p] == '\n') ++p;
        ++line_;
    };

    // Skip comment lines and blank lines before the record.
    while (pos_ < size) {
        // Tested only where a record may begin, so the comment character later in a row is data.
        if (config_.AllowComments && text[pos_] == config_.Comment) {
            while (pos_ < size && !atLineEnd(pos_)) ++pos_;
            if (pos_ < size) skipLineEnd(pos_);
            continue;
        }
        if (config_.IgnoreBlankLines && atLineEnd(pos_)) {
            skipLineEnd(pos_);
            continue;
        }
        break;
    }
    // Cleared before the end test, so after a false return the row has no cells.
    cells_.clear();
    unquoted_.clear();
    if (pos_ >= size) return false;

    rowLine_ = line_;
    rowStart_ = pos_;
    size_t pos = pos_;
    while (true) {
        // One cell.
        if (pos < size && text[pos] == quote) {
            ++pos;
            size_t segment = pos;
            size_t offset = 0;
            bool copied = false;  // the cell is being put together in unquoted_
            while (true) {
                while (pos < size && text[pos] != quote) {
                    char c = text[pos];
                    // A \r followed by \n is left for the \n to count, so the pair adds one line.
                    if (c == '\n' || (c == '\r' && !(pos + 1 < size && text[pos + 1] == '\n'))) ++line_;
                    ++pos;
                }
                if (pos + 1 < size && text[pos + 1] == quote) {
                    // A doubled quote stands for one.
                    if (!copied) offset = unquoted_.size();
                    copied = true;
                    // Appends up to and including the first quote of the pair, then skips the
                    // second: for a""b this adds a" and the next segment starts at b.
                    unquoted_.append(text + segment, pos + 1 - segment);
                    pos += 2;
                    segment = pos;
                    continue;
                }
                break;
            }
            // Without a closing quote, the cell runs to the end of the text.
            size_t end = pos;
            if (pos < size) ++pos;  // the closing quote
            // Text after the closing quote belongs to the cell as it stands.
            size_t tail = pos;
            while (pos < size && !stops_[static_cast<unsigned char>(text[pos])]) ++pos;
            if (copied || pos > tail) {
                if (!copied) offset = unquoted_.size();
                unquoted_.append(text + segment, end - segment);
                unquoted_.append(text + tail, pos - tail);
                // Stores an offset because later cells of the row may make unquoted_ reallocate,
                // which would leave a pointer dangling.
                cells_.push_back({nullptr, offset, unquoted_.size() - offset});
            } else {
                cells_.push_back({text + segment, 0, end - segment});
            }
        } else {
            size_t start = pos;
            while (pos < size && !stops_[static_cast<unsigned char>(text[pos])]) ++pos;
            cells_.push_back({text + start, 0, pos - start});
        }
        // Going round again after a delimiter gives a last empty cell when nothing follows it:
        // "a," has two cells.
        if (pos < size && text[pos] == config_.Delimiter) {
            ++pos;
            continue;
        }
        if (pos < size) skipLineEnd(pos);
        pos_ = pos;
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

void CsvReader::FieldIndexOutOfRange(int index) {
    throw IndexOutOfRangeError("Field at index '" + std::to_string(index) + "' does not exist.");
}

} // namespace blueprint
