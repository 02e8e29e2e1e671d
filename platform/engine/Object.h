// Base of engine objects (scene objects and their components) and Ref<T>, the handle through
// which other code holds one. An engine object is owned by its scene; a Ref reads as none once
// the object has been destroyed, so holders never see a dangling pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace platform {

class Object;
class Transform;

// Raised when code reaches through a handle whose object has been destroyed (or was never set).
class MissingReferenceException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace detail {

class SceneSystem;
class ComponentLifecycle;
class DestroyQueue;
class SceneTree;

// Shared between an object and every handle to it; cleared when the object goes away.
struct ObjectLife {
    Object* object = nullptr;
};

// While a template is being copied, handles copied along with its components are pointed at the
// copies of the objects they referred to (objects outside the template keep their handles).
struct CloneRemap {
    std::unordered_map<const ObjectLife*, std::shared_ptr<ObjectLife>> lives;
};
CloneRemap*& ActiveCloneRemap();

const std::shared_ptr<ObjectLife>& LifeOf(const Object* object);
const std::shared_ptr<ObjectLife>& LifeOf(const Transform* transform);

// The life record of the object that `p` is (or is an interface or part of); empty when there is none.
template <class T>
std::shared_ptr<ObjectLife> FindLife(const T* p) {
    if constexpr (std::is_convertible_v<const T*, const Object*> || std::is_same_v<T, Transform>) {
        return LifeOf(p);
    } else {
        static_assert(std::is_polymorphic_v<T>, "a handle needs an engine object or an interface of one");
        if (auto* o = dynamic_cast<const Object*>(p)) return LifeOf(o);
        return {};
    }
}

} // namespace detail

class Object {
public:
    virtual ~Object();

    // Unique for the run; stays the same for the object's whole life.
    int GetInstanceID() const { return instanceId_; }

protected:
    Object();
    // A copy is a new object: new identity, nothing shared with the original.
    Object(const Object&);
    Object& operator=(const Object&) = delete;

private:
    friend const std::shared_ptr<detail::ObjectLife>& detail::LifeOf(const Object*);
    friend class GameObject;
    friend class Component;
    friend class detail::DestroyQueue;
    friend class detail::SceneTree;
    int instanceId_;
    std::shared_ptr<detail::ObjectLife> life_;
};

// Handle to an engine object, or to an interface or a part (the transform) of one. Two handles are
// equal when they name the same object; a handle compares equal to nullptr once it reads as none.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) Bind(detail::FindLife(p), p);
    }
    Ref(T& r) : Ref(&r) {}
    // A handle to `p`, a part of the object that `life` belongs to.
    Ref(std::shared_ptr<detail::ObjectLife> life, T* p) {
        if (life && p) Bind(life, p);
    }
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& other) {
        if (U* p = other.Get()) Bind(other.Life(), static_cast<T*>(p));
        Remap();
    }

    Ref(const Ref& other) : life_(other.life_), offset_(other.offset_) { Remap(); }
    Ref(Ref&& other) noexcept = default;
    Ref& operator=(const Ref& other) {
        life_ = other.life_;
        offset_ = other.offset_;
        Remap();
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept = default;

    T* Get() const {
        if (!life_ || !life_->object) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(life_->object) + offset_);
    }
    bool IsNone() const { return Get() == nullptr; }
    explicit operator bool() const { return !IsNone(); }

    // Throws MissingReferenceException when the handle reads as none.
    T& operator*() const { return Checked(); }
    T* operator->() const { return &Checked(); }

    // The same object as another type (dynamic_cast); none when it is not one.
    template <class U>
    Ref<U> As() const {
        T* p = Get();
        if (!p) return {};
        U* u = dynamic_cast<U*>(p);
        return u ? Ref<U>(life_, u) : Ref<U>();
    }

    void Reset() {
        life_.reset();
        offset_ = 0;
    }

    const std::shared_ptr<detail::ObjectLife>& Life() const { return life_; }
    const void* Identity() const { return life_.get(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.life_ == b.life_ && a.offset_ == b.offset_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.IsNone(); }
    friend bool operator<(const Ref& a, const Ref& b) {
        return a.life_ != b.life_ ? std::less<>()(a.life_.get(), b.life_.get()) : a.offset_ < b.offset_;
    }
    size_t Hash() const { return std::hash<const void*>()(life_.get()) ^ static_cast<size_t>(offset_); }

private:
    template <class U>
    friend class Ref;

    void Bind(const std::shared_ptr<detail::ObjectLife>& life, T* p) {
        if (!life || !life->object) return;
        life_ = life;
        offset_ = reinterpret_cast<const char*>(p) - reinterpret_cast<const char*>(life->object);
    }
    void Remap() {
        if (auto* remap = detail::ActiveCloneRemap(); remap && life_) {
            auto it = remap->lives.find(life_.get());
            if (it != remap->lives.end()) life_ = it->second;
        }
    }
    T& Checked() const {
        T* p = Get();
        if (!p) throw MissingReferenceException("The object referenced here has been destroyed or was never set.");
        return *p;
    }

    // The object is found through its life record, so a handle copied while a template is copied
    // can be pointed at the copy by swapping the record: the part's offset within the object is the same.
    std::shared_ptr<detail::ObjectLife> life_;
    std::ptrdiff_t offset_ = 0;
};

} // namespace platform

template <class T>
struct std::hash<platform::Ref<T>> {
    size_t operator()(const platform::Ref<T>& r) const { return r.Hash(); }
};
