// Lazy sequences: a Sequence<T> is a copyable factory of enumerators. Each iteration opens a new
// enumerator (so it starts afresh from the inputs), and the enumerator is released exactly once
// when the iteration ends, is abandoned or fails. Enumerators cannot be reset.
#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/utility/Exceptions.h"
#include "foundation/utility/Presence.h"

namespace foundation {

template <class T>
class IEnumerator {
public:
    virtual ~IEnumerator() = default;
    // Advances to the next element; false once the sequence has ended (and at every call after).
    virtual bool MoveNext() = 0;
    virtual const T& Current() const = 0;
    virtual void Reset() { throw NotSupportedException(); }
    // Releases what the enumerator holds; called once, by the owning Enumerator.
    virtual void Dispose() {}
};

// Owning handle of one enumerator: disposes it exactly once, at Dispose() or destruction.
template <class T>
class Enumerator {
public:
    Enumerator() = default;
    explicit Enumerator(std::unique_ptr<IEnumerator<T>> impl) : impl_(std::move(impl)) {}
    Enumerator(Enumerator&&) noexcept = default;
    Enumerator& operator=(Enumerator&& other) noexcept {
        if (this != &other) {
            Dispose();
            impl_ = std::move(other.impl_);
        }
        return *this;
    }
    ~Enumerator() { Dispose(); }

    bool MoveNext() { return impl_ && impl_->MoveNext(); }
    const T& Current() const { return impl_->Current(); }
    void Reset() {
        if (!impl_) throw NotSupportedException();
        impl_->Reset();
    }
    void Dispose() noexcept {
        if (impl_) {
            auto impl = std::move(impl_);
            impl->Dispose();
        }
    }

private:
    std::unique_ptr<IEnumerator<T>> impl_;
};

// Coroutine body of a lazy sequence: starts suspended, so nothing runs before the first MoveNext.
// Bodies yield named values: GCC 12 mishandles temporaries with destructors inside co_yield.
template <class T>
class Generator {
public:
    struct promise_type {
        std::optional<T> value;
        std::exception_ptr error;

        Generator get_return_object() {
            return Generator(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        template <class U>
        std::suspend_always yield_value(U&& v) {
            value.reset();
            value.emplace(std::forward<U>(v));
            return {};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    explicit Generator(Handle h) : handle_(h) {}
    Generator(Generator&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;
    ~Generator() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {

template <class T>
class GeneratorEnumerator final : public IEnumerator<T> {
public:
    explicit GeneratorEnumerator(Generator<T> g) : handle_(g.Release()) {}
    ~GeneratorEnumerator() override { Dispose(); }

    bool MoveNext() override {
        if (!handle_) return false;
        handle_.resume();
        if (!handle_.done()) return true;
        // The body has ended (its locals are already destroyed); keep the last value readable.
        auto error = handle_.promise().error;
        last_ = std::move(handle_.promise().value);
        handle_.destroy();
        handle_ = {};
        if (error) std::rethrow_exception(error);
        return false;
    }
    const T& Current() const override { return handle_ ? *handle_.promise().value : *last_; }
    void Dispose() override {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }

private:
    typename Generator<T>::Handle handle_;
    std::optional<T> last_;
};

} // namespace detail

template <class T>
class Sequence {
public:
    using value_type = T;
    using Factory = std::function<Enumerator<T>()>;

    // The null sequence: an absent argument.
    Sequence() = default;
    explicit Sequence(Factory factory) : factory_(std::make_shared<const Factory>(std::move(factory))) {}

    // A sequence whose every iteration runs a fresh coroutine made by `body`.
    template <class F>
    static Sequence FromGenerator(F body) {
        return Sequence(Factory([body = std::move(body)]() {
            return Enumerator<T>(std::make_unique<detail::GeneratorEnumerator<T>>(body()));
        }));
    }

    bool IsNull() const { return !factory_; }

    Enumerator<T> GetEnumerator() const {
        if (!factory_) throw NullReferenceException();
        return (*factory_)();
    }

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = const T&;
        using pointer = const T*;

        iterator() = default;
        explicit iterator(std::shared_ptr<Enumerator<T>> e) : e_(std::move(e)) { Advance(); }

        reference operator*() const { return e_->Current(); }
        pointer operator->() const { return &e_->Current(); }
        iterator& operator++() {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        friend bool operator==(const iterator& a, const iterator& b) { return !a.e_ == !b.e_; }

    private:
        void Advance() {
            // Releasing at the end, not only when the iterator dies, frees the inputs promptly.
            if (!e_->MoveNext()) e_.reset();
        }
        std::shared_ptr<Enumerator<T>> e_;
    };

    iterator begin() const { return iterator(std::make_shared<Enumerator<T>>(GetEnumerator())); }
    iterator end() const { return iterator(); }

private:
    std::shared_ptr<const Factory> factory_;
};

template <class T>
struct AbsentTraits<Sequence<T>> {
    static constexpr bool CanBeAbsent = true;
    static bool IsAbsent(const Sequence<T>& s) { return s.IsNull(); }
};

template <class T>
inline constexpr bool IsSequenceV = false;
template <class T>
inline constexpr bool IsSequenceV<Sequence<T>> = true;

template <class R>
concept Enumerable = std::ranges::input_range<std::remove_cvref_t<R>>;

template <class R>
using ElementOf = std::ranges::range_value_t<std::remove_cvref_t<R>>;

// Keeps an argument for a later lazy read: an lvalue is referred to (later changes show, and the
// caller keeps it alive while iterating), an rvalue is moved into shared ownership.
template <class R>
auto Capture(R&& r) {
    using D = std::remove_reference_t<R>;
    if constexpr (std::is_lvalue_reference_v<R>) {
        return std::shared_ptr<D>(std::shared_ptr<void>(), std::addressof(r));
    } else {
        return std::make_shared<std::remove_cv_t<D>>(std::move(r));
    }
}

namespace detail {

template <class C, class T>
class RangeEnumerator final : public IEnumerator<T> {
    using Iter = std::ranges::iterator_t<C>;
    static constexpr bool ByReference =
        std::is_lvalue_reference_v<std::ranges::range_reference_t<C>> &&
        std::is_same_v<std::remove_cvref_t<std::ranges::range_reference_t<C>>, T>;

public:
    explicit RangeEnumerator(std::shared_ptr<C> range) : range_(std::move(range)) {}

    bool MoveNext() override {
        if (done_) return false;
        if (!it_) it_.emplace(std::ranges::begin(*range_));
        else ++*it_;
        if (*it_ == std::ranges::end(*range_)) {
            done_ = true;
            return false;
        }
        if constexpr (!ByReference) current_.emplace(**it_);
        return true;
    }
    const T& Current() const override {
        if constexpr (ByReference) return **it_;
        else return *current_;
    }

private:
    std::shared_ptr<C> range_;
    std::optional<Iter> it_;
    std::optional<T> current_;
    bool done_ = false;
};

} // namespace detail

// Any range as a Sequence; a Sequence is returned as it is.
template <Enumerable R>
Sequence<ElementOf<R>> ToSequence(R&& range) {
    using D = std::remove_cvref_t<R>;
    using T = ElementOf<R>;
    if constexpr (IsSequenceV<D>) {
        return range;
    } else {
        auto held = Capture(std::forward<R>(range));
        using C = typename decltype(held)::element_type;
        return Sequence<T>(typename Sequence<T>::Factory([held]() {
            return Enumerator<T>(std::make_unique<detail::RangeEnumerator<C, T>>(held));
        }));
    }
}

// The elements of a sequence, read once, into a new vector.
template <Enumerable R>
std::vector<ElementOf<R>> ToVector(R&& range) {
    std::vector<ElementOf<R>> out;
    for (auto&& x : range) out.push_back(x);
    return out;
}

} // namespace foundation
