// A sequence that counts what is done to it: enumerators opened, advances, releases, and an
// ordered event log shared between several inputs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/utility/Sequence.h"

namespace foundation::testing {

// Passed by shared pointer to several inputs, so that the order of their releases can be read from
// one list.
struct CallLog {
    std::vector<std::string> events;
};

template <class T>
struct Counting {
    // Totals over every enumerator the sequence has handed out, not per pass.
    struct Counters {
        int opened = 0;
        int advanced = 0;
        int released = 0;
    };

    Counting(std::string name, std::vector<T> items, std::shared_ptr<CallLog> log = nullptr)
        : counters(std::make_shared<Counters>()) {
        // The factory captures this pointer rather than the Counting object, so the sequence stays
        // usable after that object is gone, and copies of it share their counts.
        auto c = counters;
        auto data = std::make_shared<const std::vector<T>>(std::move(items));
        sequence = Sequence<T>([c, data, name, log] {
            ++c->opened;
            return Enumerator<T>(std::make_unique<Impl>(c, data, name, log));
        });
    }

    int Opened() const { return counters->opened; }
    int Advanced() const { return counters->advanced; }
    int Released() const { return counters->released; }

    std::shared_ptr<Counters> counters;
    Sequence<T> sequence;

private:
    class Impl final : public IEnumerator<T> {
    public:
        Impl(std::shared_ptr<Counters> c, std::shared_ptr<const std::vector<T>> data, std::string name,
             std::shared_ptr<CallLog> log)
            : c_(std::move(c)), data_(std::move(data)), name_(std::move(name)), log_(std::move(log)) {}
        bool MoveNext() override {
            // The call that finds the end counts as well: reading {1, 2, 3} to the end makes four
            // advances.
            ++c_->advanced;
            // Stops growing at size + 1, so further calls after the end keep returning false.
            if (next_ <= data_->size()) ++next_;
            return next_ <= data_->size();
        }
        // Valid only after MoveNext has returned true; before the first call next_ - 1 would wrap
        // around.
        const T& Current() const override { return (*data_)[next_ - 1]; }
        void Dispose() override {
            ++c_->released;
            if (log_) log_->events.push_back("release " + name_);
        }

    private:
        std::shared_ptr<Counters> c_;
        std::shared_ptr<const std::vector<T>> data_;
        std::string name_;
        std::shared_ptr<CallLog> log_;
        size_t next_ = 0;  // one past the current element
    };
};

template <class S>
auto Collect(const S& sequence) {
    // The element type comes from what the iterator yields, without const and reference, so the
    // vector owns copies that outlast the iteration.
    std::vector<std::remove_cvref_t<decltype(*sequence.begin())>> out;
    for (auto&& e : sequence) out.push_back(e);
    return out;
}

} // namespace foundation::testing
