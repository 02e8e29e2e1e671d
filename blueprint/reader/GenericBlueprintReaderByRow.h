// The keyed table every design table derives from: one record per row with a key, looked up by
// the key converted to TKey, enumerated in row order.
//   class LevelBlueprint : public GenericBlueprintReaderByRow<int, LevelRecord> { ... };
#pragma once

#include <boost/describe.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "blueprint/converters/ConversionErrors.h"
#include "blueprint/reader/BlueprintByRow.h"
#include "blueprint/reader/CsvHelper.h"
#include "blueprint/reader/IGenericBlueprintReader.h"
#include "blueprint/reader/ParallelRows.h"

namespace blueprint {

template <class TKey, class TRecord>
class GenericBlueprintReaderByRow : public BlueprintByRow<TKey, TRecord>, public IGenericBlueprintReader {
public:
    using Base = BlueprintByRow<TKey, TRecord>;

    GenericBlueprintReaderByRow() = default;

    // Removes every record, then adds the rows of the text. On a failure the records added before
    // it stay and the task fails with it. A large text (ParallelRows::Options) is read in parts at
    // once on pool threads and the calling thread, its records added in row order: the records,
    // the failure and the errors written are those of reading row by row.
    platform::Task<void> DeserializeFromCsv(std::string_view rawCsv) override {
        try {
            // Read in parts, the earlier records are freed on other threads meanwhile.
            std::unique_ptr<MapBase> earlier;
            bool inParts = ParallelRows::ReadsInParts(rawCsv.size());
            if (inParts && !this->empty()) earlier = std::make_unique<MapBase>(std::move(static_cast<MapBase&>(*this)));
            this->CleanUp();
            this->blueprintRecordReader.SetBlueprintType(typeid(*this));
            CsvReader reader(rawCsv, CsvHelper::Configuration());
            // Rows start records only with the key column in the header, and a whole-record
            // converter reads each row in a way of its own.
            inParts = inParts && !this->blueprintRecordReader.Layout().customTypeConverter &&
                      this->blueprintRecordReader.KeyIndex(reader) >= 0;
            if (!inParts) earlier.reset();
            try {
                if (inParts) ReadInParts(reader, std::move(earlier));
                else
                    while (reader.Read()) this->Add(reader);
            } catch (...) {
                reader.Close();
                throw;
            }
            reader.Close();
            return platform::CompletedTask();
        } catch (...) {
            return platform::Task<void>::FromException(std::current_exception());
        }
    }

    // The table as rows of cell texts, header first.
    virtual RawRows SerializeToRawData() { return this->ToRawData(true); }

    // The record of a key; a key the table does not hold fails with an invalid-data error.
    virtual const TRecord& GetDataById(const TKey& id) const {
        auto it = this->find(id);
        if (it == this->end())
            throw InvalidDataError("Blueprint " + BlueprintTypeName::Of(typeid(*this)).name + " doesn't contain Id " +
                                   detail::KeyTextOf(id));
        return it->second;
    }

    const TRecord& operator[](const TKey& key) const { return GetDataById(key); }

    BOOST_DESCRIBE_CLASS(GenericBlueprintReaderByRow, (Base, IGenericBlueprintReader), (), (), ())

private:
    using MapBase = typename Base::MapBase;

    // The records of one part of the text, in row order, and how the part ended.
    struct Part {
        MapBase records;
        // Records made so far: the mark of the errors written meanwhile.
        size_t made = 0;
        CsvHelper::DeferredErrors errors;
        std::exception_ptr failure;
        // The rows read: from the first that starts a record at or after the part's start, up to
        // the first that does so at or after the next part's start (or the end).
        size_t from = 0;
        size_t to = 0;
    };

    // Jobs that free the earlier records on other threads while the text is read: the first finds
    // where the pieces begin, each moves its piece's values out and drops them, and the last to
    // finish destroys the map with the records left, which then hold nothing.
    static std::vector<std::function<void()>> FreeInPieces(std::unique_ptr<MapBase> earlier) {
        std::vector<std::function<void()>> jobs;
        if (!earlier) return jobs;
        struct Pieces {
            std::unique_ptr<MapBase> map;
            std::vector<typename MapBase::iterator> cuts;
            std::mutex mutex;
            std::condition_variable found;
            bool ready = false;
            std::atomic<size_t> left{0};
        };
        constexpr size_t RecordsPerPiece = 8192;
        auto pieces = std::make_shared<Pieces>();
        size_t count = std::clamp<size_t>((earlier->size() + RecordsPerPiece - 1) / RecordsPerPiece, 1, 8);
        pieces->map = std::move(earlier);
        pieces->left = count;
        for (size_t j = 0; j < count; ++j)
            jobs.push_back([pieces, j, count] {
                Pieces& p = *pieces;
                if (j == 0) {
                    size_t step = (p.map->size() + count - 1) / count;
                    auto at = p.map->begin();
                    p.cuts.push_back(at);
                    for (size_t k = 1; k < count; ++k) {
                        for (size_t n = 0; n < step && at != p.map->end(); ++n) ++at;
                        p.cuts.push_back(at);
                    }
                    p.cuts.push_back(p.map->end());
                    std::lock_guard lock(p.mutex);
                    p.ready = true;
                    p.found.notify_all();
                } else {
                    // The first job was taken before this one, so it runs or has run.
                    std::unique_lock lock(p.mutex);
                    p.found.wait(lock, [&] { return p.ready; });
                }
                for (auto it = p.cuts[j]; it != p.cuts[j + 1]; ++it) TRecord dropped(std::move(it->second));
                if (p.left.fetch_sub(1) == 1) p.map.reset();
            });
        return jobs;
    }

    // A part reads on from its start to the row the next part begins at; its first rows that start
    // no record belong to the record before it. Parts whose start fell inside a quoted cell are
    // found out by where their neighbours stopped, and the rest is then read row by row.
    void ReadInParts(CsvReader& header, std::unique_ptr<MapBase> earlier) {
        const std::string_view text = header.Text();
        const std::vector<size_t> starts = ParallelRows::PartStarts(text, header.Position());
        std::vector<Part> parts(starts.size());
        std::atomic<bool> abandon{false};
        const RecordLayout& layout = this->blueprintRecordReader.Layout();

        auto read = [&](size_t i) {
            Part& part = parts[i];
            const size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size() + 1;
            CsvHelper::DeferErrors defer(part.errors, &part.made);
            bool started = i == 0;
            part.from = started ? starts[i] : text.size();
            part.to = text.size();
            try {
                CsvReader rows(header, starts[i]);
                BlueprintRecordReader<TRecord> records(layout);
                while (rows.Read()) {
                    if (abandon.load(std::memory_order_relaxed)) return;
                    size_t at = rows.RowStart();
                    bool startsRecord = records.KeyCellFilled(rows);
                    if (at >= end && startsRecord) {
                        if (!started) part.from = at;
                        part.to = at;
                        return;
                    }
                    if (!started) {
                        if (!startsRecord) continue;
                        started = true;
                        part.from = at;
                    }
                    records.ReadRow(rows, [&](TRecord&& record) {
                        TKey key = Base::ReadKey(records, rows);
                        auto [it, added] = part.records.try_emplace(key, std::move(record));
                        if (!added) throw DuplicateKeyError(detail::KeyTextOf(key));
                        ++part.made;
                        return &it->second;
                    });
                }
            } catch (...) {
                part.failure = std::current_exception();
            }
        };

        size_t resumeAt = text.size();
        bool resume = false;
        auto take = [&](size_t i) {
            Part& part = parts[i];
            if (i > 0 && part.from != parts[i - 1].to) {
                resumeAt = parts[i - 1].to;
                resume = true;
                abandon = true;
                return false;
            }
            // The part's records join the table where they are; a key that an earlier part holds
            // ends the reading at its row, as a repeated key in the part ended the part.
            if (i == 0) this->reserve(part.made * parts.size());
            size_t before = this->size();
            std::optional<TKey> repeated = this->splice_back(std::move(part.records));
            part.errors.WriteUpTo(this->size() - before);
            if (repeated || part.failure) {
                abandon = true;
                if (repeated) throw DuplicateKeyError(detail::KeyTextOf(*repeated));
                std::rethrow_exception(part.failure);
            }
            return true;
        };
        ParallelRows::Run(parts.size(), read, take, FreeInPieces(std::move(earlier)));

        if (resume) {
            CsvReader rest(header, resumeAt);
            while (rest.Read()) this->Add(rest);
        }
    }
};

} // namespace blueprint
