/*
 * Fills the table object's own members from rows of name and value. The members of the object's
 * registered type are indexed by name, a row's first cell picks one, and its second cell is
 * converted to that member's type and stored. An exception ends the reading and is returned in the
 * task, with members set by earlier rows keeping their values.
 */
#include "blueprint/reader/GenericBlueprintReaderByCol.h"

#include <stdexcept>
#include <unordered_map>

#include "blueprint/converters/ConversionErrors.h"
#include "blueprint/reader/BlueprintRecordReader.h"
#include "blueprint/reader/CsvHelper.h"

namespace blueprint {

platform::Task<void> GenericBlueprintReaderByCol::DeserializeFromCsv(std::string_view rawCsv) {
    try {
        CsvReader reader(rawCsv, CsvHelper::Configuration());
        Type self = FindType(typeid(*this));
        if (!self)
            throw std::runtime_error("Type " + BlueprintTypeName::Of(typeid(*this)).fullName +
                                     " is not registered as a blueprint type");
        std::unordered_map<std::string, const MemberInfo*> members;
        for (const MemberInfo& member : CsvHelper::GetAllFieldAndProperties(self))
            if (!members.emplace(member.MemberName, &member).second) throw DuplicateKeyError(member.MemberName);
        // Gives the address of the most derived object, which the member setters of its type
        // expect; this may point to a base part elsewhere in it.
        void* object = dynamic_cast<void*>(this);
        while (reader.Read()) {
            auto it = members.find(std::string(reader.GetField(0)));
            if (it == members.end()) continue;
            const MemberInfo& member = *it->second;
            member.SetValue(object, CsvHelper::GetField(reader, member.MemberType, 1));
        }
        reader.Close();
        return platform::CompletedTask();
    } catch (...) {
        return platform::Task<void>::FromException(std::current_exception());
    }
}

} // namespace blueprint
