// JSON for described types: compact, every public member under its own name, "$type" only where
// an object's concrete type differs from the declared one, references back to an object being
// written skipped. "$type" is honoured only for a registered type assignable to the declared one.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace platform {

using Json = nlohmann::json;

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A described type can keep a form of its own state for JSON: a const `OnBeforeSerialize()` member
// runs before its members are written (it refreshes the mirrored members, which are therefore
// mutable), and an `OnAfterDeserialize()` member runs after they have been read.
//
// Specialise for types whose JSON form is not their described members:
//   static constexpr bool custom = true;
//   static void Write(Json& out, const T& value, JsonWriter& writer);
//   static void Read(const Json& in, T& value, JsonReader& reader);
template <class T, class = void>
struct JsonTraits {
    static constexpr bool custom = false;
};

template <class T>
concept JsonCustom = JsonTraits<T>::custom;

template <class T>
concept JsonObjectDescribed = std::is_class_v<T> && !JsonCustom<T> &&
                              (boost::describe::has_describe_members<T>::value ||
                               boost::describe::has_describe_bases<T>::value);

namespace detail {
template <class T> struct IsVectorLike : std::false_type {};
template <class T, class A> struct IsVectorLike<std::vector<T, A>> : std::true_type {};
template <class T, class A> struct IsVectorLike<std::list<T, A>> : std::true_type {};
template <class T, class A> struct IsVectorLike<std::deque<T, A>> : std::true_type {};
template <class T> struct IsSetLike : std::false_type {};
template <class T, class C, class A> struct IsSetLike<std::set<T, C, A>> : std::true_type {};
template <class T> struct IsStdArray : std::false_type {};
template <class T, size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T> struct IsMapLike : std::false_type {};
template <class K, class V, class C, class A> struct IsMapLike<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMapLike<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Floats are written through their shortest decimal form, so 0.1f reads "0.1", not 0.100000001.
inline double FloatForJson(float f) {
    if (!std::isfinite(f)) return static_cast<double>(f);
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    return d;
}

template <class K>
std::string KeyToText(const K& key) {
    if constexpr (std::is_convertible_v<K, std::string_view>) {
        return std::string(std::string_view(key));
    } else if constexpr (std::is_enum_v<K>) {
        return std::to_string(static_cast<std::underlying_type_t<K>>(key));
    } else if constexpr (std::is_integral_v<K>) {
        return std::to_string(key);
    } else {
        static_assert(sizeof(K) == 0, "unsupported map key type for JSON");
    }
}

template <class K>
K KeyFromText(const std::string& text) {
    if constexpr (std::is_same_v<K, std::string>) {
        return text;
    } else if constexpr (std::is_enum_v<K> || std::is_integral_v<K>) {
        using U = std::conditional_t<std::is_enum_v<K>, std::underlying_type<K>, std::type_identity<K>>;
        typename U::type v{};
        auto res = std::from_chars(text.data(), text.data() + text.size(), v);
        if (res.ec != std::errc() || res.ptr != text.data() + text.size())
            throw JsonError("Invalid dictionary key '" + text + "'");
        return static_cast<K>(v);
    } else {
        static_assert(sizeof(K) == 0, "unsupported map key type for JSON");
    }
}
} // namespace detail

class JsonWriter {
public:
    JsonWriter() = default;
    // With typeNames false no "$type" is written (plain JSON of the values, for display and export).
    explicit JsonWriter(bool typeNames) : typeNames_(typeNames) {}

    // Writes `value` into `out`. Returns false when the value is a reference back to an object that
    // is being written; the caller then leaves the member out.
    template <class T>
    bool Write(const T& value, Json& out);

    template <class T>
    void WriteMembers(const T& object, Json& out);

    // Writes a registered object given its exact type; "$type" is added when `declared` differs.
    bool WriteObject(const TypeInfo& type, const void* self, Json& out, std::type_index declared);

private:
    std::vector<const void*> open_;
    bool typeNames_ = true;
};

class JsonReader {
public:
    template <class T>
    void Read(const Json& in, T& value);

    template <class T>
    void ReadMembers(const Json& in, T& object);

    // Reads an object whose declared type is `declared`, honouring "$type" only for a registered
    // type assignable to it. Returns a pointer to the most-derived object and its type.
    std::pair<std::shared_ptr<void>, const TypeInfo*> ReadObject(const Json& in, std::type_index declared,
                                                                 std::string_view declaredName);

private:
    [[noreturn]] void Fail(const std::string& message) const;
    std::string Path() const;
    std::vector<std::string> path_;
};

template <class T>
bool JsonWriter::Write(const T& value, Json& out) {
    if constexpr (JsonCustom<T>) {
        JsonTraits<T>::Write(out, value, *this);
    } else if constexpr (std::is_same_v<T, bool>) {
        out = value;
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_same_v<T, float>) {
        out = detail::FloatForJson(value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        out = value;
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        out = std::string(std::string_view(value));
    } else if constexpr (detail::IsOptional<T>::value) {
        if (!value) {
            out = nullptr;
            return true;
        }
        return Write(*value, out);
    } else if constexpr (detail::IsSharedPtr<T>::value) {
        using E = typename T::element_type;
        if (!value) {
            out = nullptr;
            return true;
        }
        if constexpr (std::is_polymorphic_v<E>) {
            const TypeInfo* exact = TypeRegistry::Instance().Find(typeid(*value));
            if (exact && exact->writeJson) return WriteObject(*exact, dynamic_cast<const void*>(value.get()), out, typeid(E));
            if (typeid(*value) != typeid(E))
                throw JsonError(std::string("Cannot write unregistered type ") + typeid(*value).name());
        }
        if constexpr (std::is_abstract_v<E>) {
            throw JsonError("Cannot write abstract type " + std::string(QualifiedTypeName<E>()));
        } else {
            for (auto* p : open_)
                if (p == value.get()) return false;
            return Write(*value, out);
        }
    } else if constexpr (detail::IsVectorLike<T>::value || detail::IsSetLike<T>::value || detail::IsStdArray<T>::value) {
        out = Json::array();
        for (const auto& item : value) {
            Json j;
            if (Write(item, j)) out.push_back(std::move(j));
        }
    } else if constexpr (detail::IsMapLike<T>::value) {
        out = Json::object();
        for (const auto& [k, v] : value) {
            Json j;
            if (Write(v, j)) out[detail::KeyToText(k)] = std::move(j);
        }
    } else if constexpr (JsonObjectDescribed<T>) {
        WriteMembers(value, out);
    } else {
        static_assert(sizeof(T) == 0, "type has no JSON form: describe it or specialise JsonTraits");
    }
    return true;
}

template <class T>
void JsonWriter::WriteMembers(const T& object, Json& out) {
    if constexpr (requires { object.OnBeforeSerialize(); }) object.OnBeforeSerialize();
    if (!out.is_object()) out = Json::object();
    open_.push_back(&object);
    using Members = boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;
    try {
        boost::mp11::mp_for_each<Members>([&](auto d) {
            Json j;
            if (Write(object.*d.pointer, j)) out[d.name] = std::move(j);
        });
    } catch (...) {
        open_.pop_back();
        throw;
    }
    open_.pop_back();
}

template <class T>
void JsonReader::Read(const Json& in, T& value) {
    if constexpr (JsonCustom<T>) {
        JsonTraits<T>::Read(in, value, *this);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!in.is_boolean()) Fail("expected a boolean");
        value = in.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        if (!in.is_number_integer()) Fail("expected an integer");
        value = static_cast<T>(in.get<std::underlying_type_t<T>>());
    } else if constexpr (std::is_integral_v<T>) {
        if (!in.is_number_integer()) Fail("expected an integer");
        value = in.get<T>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!in.is_number()) Fail("expected a number");
        value = in.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (in.is_null()) {
            value.clear();
            return;
        }
        if (!in.is_string()) Fail("expected a string");
        value = in.get<std::string>();
    } else if constexpr (detail::IsOptional<T>::value) {
        if (in.is_null()) {
            value.reset();
            return;
        }
        typename T::value_type v{};
        Read(in, v);
        value = std::move(v);
    } else if constexpr (detail::IsSharedPtr<T>::value) {
        using E = typename T::element_type;
        if (in.is_null()) {
            value.reset();
            return;
        }
        if constexpr (std::is_polymorphic_v<E>) {
            auto [ptr, type] = ReadObject(in, typeid(E), QualifiedTypeName<E>());
            if (type) {
                value = type->template Cast<E>(ptr);
                return;
            }
        }
        if constexpr (std::is_abstract_v<E>) {
            Fail("cannot create abstract type " + std::string(QualifiedTypeName<E>()));
        } else {
            auto p = std::make_shared<E>();
            Read(in, *p);
            value = std::move(p);
        }
    } else if constexpr (detail::IsVectorLike<T>::value || detail::IsSetLike<T>::value) {
        if (!in.is_array()) Fail("expected an array");
        value.clear();
        size_t i = 0;
        for (const auto& item : in) {
            // Built in place: "[" + to_string(i) trips a false -Wrestrict in GCC 12's optimiser.
            std::string step = std::to_string(i++);
            step.insert(step.begin(), '[');
            step.push_back(']');
            path_.push_back(std::move(step));
            typename T::value_type v{};
            Read(item, v);
            if constexpr (detail::IsSetLike<T>::value) value.insert(std::move(v));
            else value.push_back(std::move(v));
            path_.pop_back();
        }
    } else if constexpr (detail::IsStdArray<T>::value) {
        if (!in.is_array() || in.size() != value.size()) Fail("expected an array of " + std::to_string(value.size()));
        for (size_t i = 0; i < value.size(); ++i) Read(in[i], value[i]);
    } else if constexpr (detail::IsMapLike<T>::value) {
        if (!in.is_object()) Fail("expected an object");
        value.clear();
        for (auto it = in.begin(); it != in.end(); ++it) {
            path_.push_back(it.key());
            typename T::mapped_type v{};
            Read(it.value(), v);
            value.emplace(detail::KeyFromText<typename T::key_type>(it.key()), std::move(v));
            path_.pop_back();
        }
    } else if constexpr (JsonObjectDescribed<T>) {
        ReadMembers(in, value);
    } else {
        static_assert(sizeof(T) == 0, "type has no JSON form: describe it or specialise JsonTraits");
    }
}

template <class T>
void JsonReader::ReadMembers(const Json& in, T& object) {
    if (!in.is_object()) Fail("expected an object");
    using Members = boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;
    boost::mp11::mp_for_each<Members>([&](auto d) {
        auto it = in.find(d.name);
        if (it == in.end()) return;
        path_.push_back(d.name);
        Read(*it, object.*d.pointer);
        path_.pop_back();
    });
    if constexpr (requires { object.OnAfterDeserialize(); }) object.OnAfterDeserialize();
}

// Compact JSON text of a value, without type names.
template <class T>
std::string ToPlainJsonText(const T& value) {
    JsonWriter writer(false);
    Json j;
    writer.Write(value, j);
    return j.dump();
}

// Compact JSON text of a value.
template <class T>
std::string ToJsonText(const T& value) {
    JsonWriter writer;
    Json j;
    writer.Write(value, j);
    return j.dump();
}

template <class T>
Json ToJsonValue(const T& value) {
    JsonWriter writer;
    Json j;
    writer.Write(value, j);
    return j;
}

template <class T>
void FromJsonValue(const Json& in, T& value) {
    JsonReader reader;
    reader.Read(in, value);
}

// Throws JsonError when the text is not JSON or does not fit T.
template <class T>
void FromJsonText(std::string_view text, T& value) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) throw JsonError("Invalid JSON text");
    FromJsonValue(j, value);
}

template <class T>
T FromJsonText(std::string_view text) {
    T value{};
    FromJsonText(text, value);
    return value;
}

// Type-erased forms for objects known only by their registered type.
std::string ToJsonText(const TypeInfo& type, const void* self);
// Reads text as `type`; the JSON literal null gives an empty pointer. Throws JsonError otherwise.
std::shared_ptr<void> FromJsonText(const TypeInfo& type, std::string_view text);

} // namespace platform

namespace platform {

template <class T>
TypeRegistration<T> TypeRegistry::Register() {
    std::lock_guard lock(mutex_);
    if (auto it = byId_.find(typeid(T)); it != byId_.end()) return TypeRegistration<T>(*it->second, false);

    auto info = std::make_unique<TypeInfo>();
    info->id = typeid(T);
    info->fullName = std::string(QualifiedTypeName<T>());
    info->name = ShortTypeName(info->fullName);
    info->isAbstract = std::is_abstract_v<T>;
    // An interface is an I-named class holding nothing but its table of virtual functions; a
    // marker interface with no pure operation counts too.
    if constexpr (std::is_polymorphic_v<T>)
        info->isInterface = detail::LooksLikeInterfaceName(info->name) && sizeof(T) == sizeof(void*);
    if (info->isInterface) info->isAbstract = true;
    info->casts_.emplace(std::type_index(typeid(T)), &detail::UpCastImpl<T, T>);
    detail::CollectAncestors<T, T>(info->casts_, info->ancestorOrder_, info->ancestorNames_);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        if (!info->isInterface) info->factory = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    }
    if constexpr (boost::describe::has_describe_members<T>::value) {
        using Members =
            boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;
        boost::mp11::mp_for_each<Members>([&](auto d) { info->fields.push_back(detail::MakeFieldInfo<T>(d, true)); });
        using All = boost::describe::describe_members<T, boost::describe::mod_any_access | boost::describe::mod_inherited>;
        boost::mp11::mp_for_each<All>([&](auto d) {
            bool isPublic = (d.modifiers & boost::describe::mod_public) != 0;
            auto& field = info->instanceFields.emplace_back(detail::MakeFieldInfo<T>(d, isPublic));
            field.isPrivate = (d.modifiers & boost::describe::mod_private) != 0;
            field.isInherited = (d.modifiers & boost::describe::mod_inherited) != 0;
        });
    }
    if constexpr (JsonObjectDescribed<T>) {
        info->writeJson = [](const void* self, Json& out, JsonWriter& w) {
            w.WriteMembers(*static_cast<const T*>(self), out);
        };
        info->readJson = [](const Json& in, void* self, JsonReader& r) { r.ReadMembers(in, *static_cast<T*>(self)); };
    }
    return TypeRegistration<T>(*Add(std::move(info)));
}

} // namespace platform
