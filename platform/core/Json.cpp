/*
 * Writes and reads objects whose type is known only at run time, using the function pointers in
 * their TypeInfo. The templates in the header call WriteObject and ReadObject for polymorphic
 * pointers, and those call back into the templates for the members; the text functions at the end
 * wrap both for whole documents.
 */
#include "platform/core/Json.h"

namespace platform {

bool JsonWriter::WriteObject(const TypeInfo& type, const void* self, Json& out, std::type_index declared) {
    for (auto* p : open_)
        if (p == self) return false;
    out = Json::object();
    // Set before the members are written; WriteMembers keeps an object it is given, so the name
    // survives.
    if (typeNames_ && type.id != declared) out["$type"] = type.fullName;
    if (type.writeJson) {
        // writeJson pushes the object itself, so a member pointing back at it is skipped.
        type.writeJson(self, out, *this);
    }
    return true;
}

std::pair<std::shared_ptr<void>, const TypeInfo*> JsonReader::ReadObject(const Json& in, std::type_index declared,
                                                                         std::string_view declaredName) {
    if (!in.is_object()) Fail("expected an object");
    auto& registry = TypeRegistry::Instance();
    const TypeInfo* type = nullptr;
    if (auto it = in.find("$type"); it != in.end()) {
        if (!it->is_string()) Fail("\"$type\" must be a string");
        auto name = it->get<std::string>();
        type = registry.FindByFullName(name);
        if (!type) Fail("unknown type \"" + name + "\"");
        if (!type->IsAssignableTo(declared))
            Fail("type \"" + name + "\" is not assignable to " + std::string(declaredName));
    } else {
        type = registry.Find(declared);
        // Not an error here: the caller may build the declared type itself, as Read does for a
        // concrete one.
        if (!type) return {nullptr, nullptr};
    }
    if (!type->factory) Fail(std::string(type->isAbstract ? "cannot create abstract type " : "cannot create type ") + type->fullName);
    auto obj = type->factory();
    if (type->readJson) type->readJson(in, obj.get(), *this);
    return {obj, type};
}

std::string JsonReader::Path() const {
    std::string p = "$";
    for (auto& s : path_) {
        // Steps "items", "[2]" and "name" give "$.items[2].name".
        if (!s.empty() && s[0] == '[') p += s;
        else p += "." + s;
    }
    return p;
}

void JsonReader::Fail(const std::string& message) const { throw JsonError("JSON read error at " + Path() + ": " + message); }

std::string ToJsonText(const TypeInfo& type, const void* self) {
    if (!self) return "null";
    JsonWriter writer;
    Json j;
    // Passing the type's own id as the declared one leaves "$type" off the outermost object.
    writer.WriteObject(type, self, j, type.id);
    return j.dump();
}

std::shared_ptr<void> FromJsonText(const TypeInfo& type, std::string_view text) {
    // With exceptions off, bad text comes back as a discarded value and is reported as JsonError
    // below.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) throw JsonError("Invalid JSON text");
    if (j.is_null()) return nullptr;
    JsonReader reader;
    auto [obj, exact] = reader.ReadObject(j, type.id, type.fullName);
    if (!obj) throw JsonError("Type is not registered: " + type.fullName);
    // "$type" may have chosen a derived type, so the pointer is converted to the type asked for.
    return exact->UpCast(obj, type.id);
}

} // namespace platform
