// Sequence combinators: zips (shortest, strict, longest), Cartesian products, ranges and
// repetition. Every sequence-producing operation is lazy: inputs are opened at the first step of
// an iteration, in input order, and released when it ends, is abandoned or fails (two- and
// three-input forms last input first, list forms in list order).
#pragma once

#include <vector>

#include "foundation/utility/Exceptions.h"
#include "foundation/utility/ListExtensions.h"
#include "foundation/utility/Sequence.h"
#include "foundation/utility/Tuples.h"

namespace foundation {

// The public forms only turn their inputs into sequences and pack them, with the selector, into a
// factory lambda; the private coroutine templates do the stepping when the result is enumerated.
// The forms without a selector pass MakePair or MakeTriple to the selector forms, and the list
// forms of the three zips share ZipListImpl, told apart by ZipRule.
class IterTools {
    template <class A, class B>
    using PairOf = Pair<ElementOf<A>, ElementOf<B>>;
    template <class A, class B, class C>
    using TripleOf = Triple<ElementOf<A>, ElementOf<B>, ElementOf<C>>;

    struct MakePair {
        template <class A, class B>
        Pair<A, B> operator()(const A& a, const B& b) const { return {a, b}; }
    };
    struct MakeTriple {
        template <class A, class B, class C>
        Triple<A, B, C> operator()(const A& a, const B& b, const C& c) const { return {a, b, c}; }
    };

public:
    // ---- Zip: ends at the shortest input ----
    template <Enumerable A, Enumerable B, class F>
        requires std::invocable<F&, const ElementOf<A>&, const ElementOf<B>&>
    static auto Zip(A&& first, B&& second, F resultSelector) {
        using R = std::invoke_result_t<F&, const ElementOf<A>&, const ElementOf<B>&>;
        auto a = ToSequence(std::forward<A>(first));
        auto b = ToSequence(std::forward<B>(second));
        // The lambda captures by value because it runs after this call has returned, when the
        // locals are gone. Zip2Impl in turn takes its parameters by value, so the coroutine frame
        // owns its copies and each run starts from the selector as it was captured.
        return Sequence<R>::FromGenerator([a, b, resultSelector] { return Zip2Impl<R>(a, b, resultSelector); });
    }
    template <Enumerable A, Enumerable B, Enumerable C, class F>
        requires std::invocable<F&, const ElementOf<A>&, const ElementOf<B>&, const ElementOf<C>&>
    static auto Zip(A&& first, B&& second, C&& third, F resultSelector) {
        using R = std::invoke_result_t<F&, const ElementOf<A>&, const ElementOf<B>&, const ElementOf<C>&>;
        auto a = ToSequence(std::forward<A>(first));
        auto b = ToSequence(std::forward<B>(second));
        auto c = ToSequence(std::forward<C>(third));
        return Sequence<R>::FromGenerator(
            [a, b, c, resultSelector] { return Zip3Impl<R>(a, b, c, resultSelector); });
    }
    template <Enumerable A, Enumerable B>
    static Sequence<PairOf<A, B>> Zip(A&& first, B&& second) {
        return Zip(std::forward<A>(first), std::forward<B>(second), MakePair{});
    }
    // Three sequences land here and not in the two-input selector form, whose requires clause
    // fails when the third argument cannot be called with two elements.
    template <Enumerable A, Enumerable B, Enumerable C>
    static Sequence<TripleOf<A, B, C>> Zip(A&& first, B&& second, C&& third) {
        return Zip(std::forward<A>(first), std::forward<B>(second), std::forward<C>(third), MakeTriple{});
    }
    // An empty list of inputs yields nothing.
    template <class T>
    static Sequence<std::vector<T>> Zip(std::vector<Sequence<T>> enumerables) {
        return Sequence<std::vector<T>>::FromGenerator([enumerables] { return ZipListImpl(enumerables, ZipRule::Shortest); });
    }

    // ---- StrictZip: inputs must have equal lengths ----
    template <Enumerable A, Enumerable B, class F>
        requires std::invocable<F&, const ElementOf<A>&, const ElementOf<B>&>
    static auto StrictZip(A&& first, B&& second, F resultSelector) {
        using R = std::invoke_result_t<F&, const ElementOf<A>&, const ElementOf<B>&>;
        auto a = ToSequence(std::forward<A>(first));
        auto b = ToSequence(std::forward<B>(second));
        // Nothing is compared at the call. A mismatch shows only when the enumeration passes the
        // end of the shorter input: with lengths 2 and 3, two rows are delivered and the third
        // step throws.
        return Sequence<R>::FromGenerator([a, b, resultSelector] { return StrictZip2Impl<R>(a, b, resultSelector); });
    }
    template <Enumerable A, Enumerable B, Enumerable C, class F>
        requires std::invocable<F&, const ElementOf<A>&, const ElementOf<B>&, const ElementOf<C>&>
    static auto StrictZip(A&& first, B&& second, C&& third, F resultSelector) {
        using R = std::invoke_result_t<F&, const ElementOf<A>&, const ElementOf<B>&, const ElementOf<C>&>;
        auto a = ToSequence(std::forward<A>(first));
        auto b = ToSequence(std::forward<B>(second));
        auto c = ToSequence(std::forward<C>(third));
        return Sequence<R>::FromGenerator(
            [a, b, c, resultSelector] { return StrictZip3Impl<R>(a, b, c, resultSelector); });
    }
    template <Enumerable A, Enumerable B>
    static Sequence<PairOf<A, B>> StrictZip(A&& first, B&& second) {
        return StrictZip(std::forward<A>(first), std::forward<B>(second), MakePair{});
    }
    template <Enumerable A, Enumerable B, Enumerable C>
    static Sequence<TripleOf<A, B, C>> StrictZip(A&& first, B&& second, C&& third) {
        return StrictZip(std::forward<A>(first), std::forward<B>(second), std::forward<C>(third), MakeTriple{});
    }
    // An empty list of inputs yields nothing.
    template <class T>
    static Sequence<std::vector<T>> StrictZip(std::vector<Sequence<T>> enumerables) {
        return Sequence<std::vector<T>>::FromGenerator([enumerables] { return ZipListImpl(enumerables, ZipRule::Strict); });
    }

    // ---- ZipLongest: runs to the longest input, default values in the gaps ----
    template <Enumerable A, Enumerable B, class F>
        requires std::invocable<F&, const ElementOf<A>&, const ElementOf<B>&>
    static auto ZipLongest(A&& first, B&& second, F resultSelector) {
        using R = std::invoke_result_t<F&, const ElementOf<A>&, const ElementOf<B>&>;
        auto a = ToSequence(std::forward<A>(first));
        auto b = ToSequence(std::forward<B>(second));
        return Sequence<R>::FromGenerator([a, b, resultSelector] { return ZipLongest2Impl<R>(a, b, resultSelector); });
    }
    template <Enumerable A, Enumerable B, Enumerable C, class F>
        requires std::invocable<F&, const ElementOf<A>&, const ElementOf<B>&, const ElementOf<C>&>
    static auto ZipLongest(A&& first, B&& second, C&& third, F resultSelector) {
        using R = std::invoke_result_t<F&, const ElementOf<A>&, const ElementOf<B>&, const ElementOf<C>&>;
        auto a = ToSequence(std::forward<A>(first));
        auto b = ToSequence(std::forward<B>(second));
        auto c = ToSequence(std::forward<C>(third));
        return Sequence<R>::FromGenerator(
            [a, b, c, resultSelector] { return ZipLongest3Impl<R>(a, b, c, resultSelector); });
    }
    template <Enumerable A, Enumerable B>
    static Sequence<PairOf<A, B>> ZipLongest(A&& first, B&& second) {
        return ZipLongest(std::forward<A>(first), std::forward<B>(second), MakePair{});
    }
    template <Enumerable A, Enumerable B, Enumerable C>
    static Sequence<TripleOf<A, B, C>> ZipLongest(A&& first, B&& second, C&& third) {
        return ZipLongest(std::forward<A>(first), std::forward<B>(second), std::forward<C>(third), MakeTriple{});
    }
    template <class T>
    static Sequence<std::vector<T>> ZipLongest(std::vector<Sequence<T>> enumerables) {
        return Sequence<std::vector<T>>::FromGenerator([enumerables] { return ZipListImpl(enumerables, ZipRule::Longest); });
    }

    // ---- Product: the last input varies fastest ----
    template <Enumerable A, Enumerable B, class F>
        requires std::invocable<F&, const ElementOf<A>&, const ElementOf<B>&>
    static auto Product(A&& first, B&& second, F resultSelector) {
        using R = std::invoke_result_t<F&, const ElementOf<A>&, const ElementOf<B>&>;
        auto a = ToSequence(std::forward<A>(first));
        auto b = ToSequence(std::forward<B>(second));
        return Sequence<R>::FromGenerator([a, b, resultSelector] { return Product2Impl<R>(a, b, resultSelector); });
    }
    template <Enumerable A, Enumerable B, Enumerable C, class F>
        requires std::invocable<F&, const ElementOf<A>&, const ElementOf<B>&, const ElementOf<C>&>
    static auto Product(A&& first, B&& second, C&& third, F resultSelector) {
        using R = std::invoke_result_t<F&, const ElementOf<A>&, const ElementOf<B>&, const ElementOf<C>&>;
        auto a = ToSequence(std::forward<A>(first));
        auto b = ToSequence(std::forward<B>(second));
        auto c = ToSequence(std::forward<C>(third));
        return Sequence<R>::FromGenerator(
            [a, b, c, resultSelector] { return Product3Impl<R>(a, b, c, resultSelector); });
    }
    template <Enumerable A, Enumerable B>
    static Sequence<PairOf<A, B>> Product(A&& first, B&& second) {
        return Product(std::forward<A>(first), std::forward<B>(second), MakePair{});
    }
    template <Enumerable A, Enumerable B, Enumerable C>
    static Sequence<TripleOf<A, B, C>> Product(A&& first, B&& second, C&& third) {
        return Product(std::forward<A>(first), std::forward<B>(second), std::forward<C>(third), MakeTriple{});
    }
    // Every input is copied, once, at the first step. No inputs: one empty combination.
    template <class T>
    static Sequence<std::vector<T>> Product(std::vector<Sequence<T>> enumerables) {
        return Sequence<std::vector<T>>::FromGenerator([enumerables] { return ProductListImpl(enumerables); });
    }
    // The list product over `repeat` copies of one input (read `repeat` times at the first step).
    template <Enumerable A>
    static Sequence<std::vector<ElementOf<A>>> Product(A&& enumerable, int repeat) {
        auto one = ToSequence(std::forward<A>(enumerable));
        std::vector<Sequence<ElementOf<A>>> list;
        // A zero or negative `repeat` leaves the list empty, which gives the one empty
        // combination. For the input 1, 2 and `repeat` 2 the rows are (1,1), (1,2), (2,1), (2,2).
        for (int i = 0; i < repeat; ++i) list.push_back(one);
        return Product(std::move(list));
    }

    static Sequence<int> Range(int stop) { return Range(0, stop); }
    // Counts from `start` up to but not including `stop`: 2 and 5 give 2, 3, 4, and a `stop` at or
    // below `start` gives nothing.
    static Sequence<int> Range(int start, int stop) {
        return Sequence<int>::FromGenerator([start, stop] { return RangeImpl(start, stop); });
    }

    // With a factory: a lazy sequence of `count` made items. With a procedure: runs it `count`
    // times at once.
    template <class F>
    static auto Repeat(F itemFactory, int count) {
        using R = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<R>) {
            for (int i = 0; i < count; ++i) itemFactory();
        } else {
            // A factory returning a reference still gives a sequence of values, since const and
            // reference are stripped from the element type. The factory runs once per step, and
            // each run of this lambda starts from a fresh copy of it.
            return Sequence<std::remove_cvref_t<R>>::FromGenerator(
                [itemFactory, count] { return RepeatImpl<std::remove_cvref_t<R>>(itemFactory, count); });
        }
    }

private:
    // Decides what ZipListImpl does once some input has no more elements: stop, demand that all
    // ended together, or fill the gaps.
    enum class ZipRule { Shortest, Strict, Longest };

    [[noreturn]] static void ThrowLengthMismatch() {
        throw InvalidOperationException("The number of items is different");
    }

    // A list of open enumerators, released in list order when the iteration leaves.
    template <class T>
    struct EnumeratorList {
        std::vector<Enumerator<T>> items;
        EnumeratorList() = default;
        EnumeratorList(const EnumeratorList&) = delete;
        EnumeratorList& operator=(const EnumeratorList&) = delete;
        // Runs when the coroutine ends, throws, or is destroyed while suspended at a yield. The
        // explicit loop fixes the order, as the standard does not say in which order a vector
        // destroys its elements.
        ~EnumeratorList() { Dispose(); }
        // The strict mismatch path calls this by hand and the destructor calls it again, so
        // disposing an enumerator twice has to be harmless.
        void Dispose() { ListExtensions::ForEach(items, [](Enumerator<T>& e) { e.Dispose(); }); }
    };

    // Fills a list the caller already holds: if opening a later input throws, the enumerators
    // opened before it are already in `out` and get disposed by its destructor.
    template <class T>
    static void GetEnumerators(const std::vector<Sequence<T>>& inputs, EnumeratorList<T>& out) {
        for (const auto& s : inputs) out.items.push_back(s.GetEnumerator());
    }
    // Advances every input on each call, even when an earlier one has ended. Zipping lists of
    // lengths 1 and 3 under Shortest thus takes two elements from the second, while Zip2Impl with
    // the same inputs takes one. Under Longest, ended enumerators are asked again and must keep
    // answering false.
    template <class T>
    static std::vector<bool> MoveNexts(EnumeratorList<T>& list) {
        std::vector<bool> answers;
        for (auto& e : list.items) answers.push_back(e.MoveNext());
        return answers;
    }
    template <class T>
    static std::vector<T> GetCurrents(EnumeratorList<T>& list) {
        std::vector<T> currents;
        for (auto& e : list.items) currents.push_back(e.Current());
        return currents;
    }
    // Does not touch Current() when `has` is false, as an ended enumerator has no current element.
    // T must be default-constructible.
    template <class T>
    static T GetCurrentOrDefault(const Enumerator<T>& e, bool has) {
        return has ? e.Current() : T{};
    }

    template <class T>
    static Generator<std::vector<T>> ZipListImpl(std::vector<Sequence<T>> inputs, ZipRule rule) {
        // Needed for more than speed: with no inputs std::all_of is true, so the Shortest and
        // Strict rules would yield empty rows forever.
        if (inputs.empty()) co_return;
        EnumeratorList<T> list;
        GetEnumerators(inputs, list);
        while (true) {
            auto answers = MoveNexts(list);
            bool all = std::all_of(answers.begin(), answers.end(), [](bool b) { return b; });
            bool any = std::any_of(answers.begin(), answers.end(), [](bool b) { return b; });
            // Goes on while at least one input moved. The inputs {7} and {1, 2, 3} give {7, 1},
            // {0, 2}, {0, 3}.
            if (rule == ZipRule::Longest) {
                if (!any) co_return;
                std::vector<T> row;
                for (size_t i = 0; i < answers.size(); ++i) row.push_back(GetCurrentOrDefault(list.items[i], answers[i]));
                co_yield std::move(row);
                continue;
            }
            if (all) {
                auto row = GetCurrents(list);
                co_yield std::move(row);
                continue;
            }
            // Some inputs moved and others did not, so the lengths differ. The inputs are released
            // before the exception is made.
            if (rule == ZipRule::Strict && any) {
                list.Dispose();
                ThrowLengthMismatch();
            }
            // Reached by Shortest as soon as one input ends, and by Strict when all end in the
            // same step.
            co_return;
        }
    }

    template <class R, class A, class B, class F>
    static Generator<R> Zip2Impl(Sequence<A> a, Sequence<B> b, F f) {
        // Declaration order matters: enumerators open top to bottom, and locals are destroyed in
        // reverse, which gives the last-input-first release.
        auto ea = a.GetEnumerator();
        auto eb = b.GetEnumerator();
        // The && stops at the first input that has ended, so `b` is not advanced once `a` is out.
        // The other way round costs an element: with 3 in `a` and 2 in `b`, the third of `a` is
        // read and dropped.
        while (ea.MoveNext() && eb.MoveNext()) {
            R r = f(ea.Current(), eb.Current());
            co_yield std::move(r);
        }
    }
    template <class R, class A, class B, class C, class F>
    static Generator<R> Zip3Impl(Sequence<A> a, Sequence<B> b, Sequence<C> c, F f) {
        auto ea = a.GetEnumerator();
        auto eb = b.GetEnumerator();
        auto ec = c.GetEnumerator();
        while (ea.MoveNext() && eb.MoveNext() && ec.MoveNext()) {
            R r = f(ea.Current(), eb.Current(), ec.Current());
            co_yield std::move(r);
        }
    }

    template <class R, class A, class B, class F>
    static Generator<R> StrictZip2Impl(Sequence<A> a, Sequence<B> b, F f) {
        auto ea = a.GetEnumerator();
        auto eb = b.GetEnumerator();
        while (true) {
            // Both inputs are advanced before either answer is tested. Joined with && as in
            // Zip2Impl, a shorter `a` would end the loop without asking `b`, and lengths 2 and 3
            // would pass as equal.
            bool ha = ea.MoveNext();
            bool hb = eb.MoveNext();
            if (ha && hb) {
                R r = f(ea.Current(), eb.Current());
                co_yield std::move(r);
            } else if (!ha && !hb) {
                co_return;
            } else {
                // Same order as the destructors would use, but done before the exception is built;
                // the destructors later meet enumerators already disposed.
                eb.Dispose();
                ea.Dispose();
                ThrowLengthMismatch();
            }
        }
    }
    template <class R, class A, class B, class C, class F>
    static Generator<R> StrictZip3Impl(Sequence<A> a, Sequence<B> b, Sequence<C> c, F f) {
        auto ea = a.GetEnumerator();
        auto eb = b.GetEnumerator();
        auto ec = c.GetEnumerator();
        while (true) {
            bool ha = ea.MoveNext();
            bool hb = eb.MoveNext();
            bool hc = ec.MoveNext();
            if (ha && hb && hc) {
                R r = f(ea.Current(), eb.Current(), ec.Current());
                co_yield std::move(r);
            } else if (!ha && !hb && !hc) {
                co_return;
            } else {
                ec.Dispose();
                eb.Dispose();
                ea.Dispose();
                ThrowLengthMismatch();
            }
        }
    }

    template <class R, class A, class B, class F>
    static Generator<R> ZipLongest2Impl(Sequence<A> a, Sequence<B> b, F f) {
        auto ea = a.GetEnumerator();
        auto eb = b.GetEnumerator();
        while (true) {
            bool ha = ea.MoveNext();
            bool hb = eb.MoveNext();
            if (!ha && !hb) co_return;
            // A gap reaches the selector as a default element, for instance 0 for int, and the
            // selector cannot tell it from a real element of that value.
            R r = f(GetCurrentOrDefault(ea, ha), GetCurrentOrDefault(eb, hb));
            co_yield std::move(r);
        }
    }
    template <class R, class A, class B, class C, class F>
    static Generator<R> ZipLongest3Impl(Sequence<A> a, Sequence<B> b, Sequence<C> c, F f) {
        auto ea = a.GetEnumerator();
        auto eb = b.GetEnumerator();
        auto ec = c.GetEnumerator();
        while (true) {
            bool ha = ea.MoveNext();
            bool hb = eb.MoveNext();
            bool hc = ec.MoveNext();
            // One input still moving is enough to go on; lengths 1, 2 and 4 give four rows.
            if (!ha && !hb && !hc) co_return;
            R r = f(GetCurrentOrDefault(ea, ha), GetCurrentOrDefault(eb, hb), GetCurrentOrDefault(ec, hc));
            co_yield std::move(r);
        }
    }

    template <class R, class A, class B, class F>
    static Generator<R> Product2Impl(Sequence<A> a, Sequence<B> b, F f) {
        // `b` is enumerated afresh for each element of `a`, so a computed `b` is computed again
        // each time, and it is not opened at all when `a` is empty. The list form differs by
        // copying its inputs first.
        for (const A& x : a)
            for (const B& y : b) {
                R r = f(x, y);
                co_yield std::move(r);
            }
    }
    template <class R, class A, class B, class C, class F>
    static Generator<R> Product3Impl(Sequence<A> a, Sequence<B> b, Sequence<C> c, F f) {
        for (const A& x : a)
            for (const B& y : b)
                for (const C& z : c) {
                    R r = f(x, y, z);
                    co_yield std::move(r);
                }
    }

    template <class T>
    static Generator<std::vector<T>> ProductListImpl(std::vector<Sequence<T>> inputs) {
        std::vector<std::vector<T>> copies;
        // Reads every input to its end before the first row, so with an endless input no row is
        // ever reached. An empty input does not stop the reading of those after it.
        for (const auto& s : inputs) copies.push_back(ToVector(s));
        // An empty input means no combination exists. The check also protects currents(), which
        // reads position 0 of each copy without a test of its own.
        for (const auto& c : copies)
            if (c.empty()) co_return;
        // Odometer over positions into the copies; the last position turns fastest.
        std::vector<size_t> at(copies.size(), 0);
        // The references stay valid across yields, because the lambda, `copies` and `at` all live
        // in the same coroutine frame.
        auto currents = [&] {
            std::vector<T> row;
            for (size_t i = 0; i < copies.size(); ++i) row.push_back(copies[i][at[i]]);
            return row;
        };
        // With no inputs the row is empty; it is yielded once, and the loop below then ends at pos
        // == 0.
        auto row = currents();
        co_yield std::move(row);
        while (true) {
            // Adds one with carry, from the last position. With sizes 2 and 3, {0, 2} becomes {0,
            // 3}, which wraps to {0, 0} and carries to {1, 0}. From {1, 2} both positions wrap,
            // `pos` reaches 0 and the product is complete.
            size_t pos = copies.size();
            while (true) {
                if (pos == 0) co_return;
                --pos;
                if (++at[pos] < copies[pos].size()) break;
                at[pos] = 0;
            }
            // `row` was moved from by the yield, so it is given a whole new value and not edited
            // in place.
            row = currents();
            co_yield std::move(row);
        }
    }

    static Generator<int> RangeImpl(int start, int stop) {
        for (long long i = start; i < stop; ++i) co_yield static_cast<int>(i);
    }

    template <class R, class F>
    static Generator<R> RepeatImpl(F factory, int count) {
        // Each item is made when the enumeration asks for it, so abandoning after two items means
        // two factory calls. A zero or negative count makes none.
        for (int i = 0; i < count; ++i) {
            R r = factory();
            co_yield std::move(r);
        }
    }
};

} // namespace foundation
