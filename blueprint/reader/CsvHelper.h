// Shared state of table reading: the process-wide converter cache, the member lists of record
// types (made once per type, safe under concurrent first use) and the CSV settings; plus cell
// access by column name or index.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "blueprint/converters/TypeConverterCache.h"
#include "blueprint/converters/TypeOf.h"
#include "blueprint/reader/CsvReader.h"
#include "blueprint/reader/MemberInfo.h"

namespace blueprint {

class CsvHelper {
public:
    static ::blueprint::TypeConverterCache& TypeConverterCache() { return ::blueprint::TypeConverterCache::ProcessWide(); }
    static const CsvConfiguration& Configuration();

    // The public members of a type, in declaration order (inherited first); empty for a type
    // without a description. The list is made once and never changes.
    static const std::vector<MemberInfo>& GetAllFieldAndProperties(Type typeInfo);

    // The current row's cell in the named column; when the column cannot be found or read,
    // writes "GetField - <name>:<failure>" to the console as an error and gives "".
    static std::string GetField(CsvReader& reader, std::string_view name);
    // The cell at `index`, converted to `type`.
    static Object GetField(CsvReader& reader, Type type, int index);
    template <class M>
    static M GetField(CsvReader& reader, std::string_view name) {
        return GetField<M>(reader, reader.GetFieldIndex(name));
    }
    template <class M>
    static M GetField(CsvReader& reader, int index) {
        return Unbox<M>(GetField(reader, TypeOf<M>(), index));
    }

    // Errors that GetField by name made on another thread, each with a mark of where the reading
    // was then, written later by the owner in the order made.
    struct DeferredErrors {
        std::vector<std::pair<size_t, std::string>> lines;
        size_t written = 0;
        // Writes the kept errors whose mark is at most `mark`.
        void WriteUpTo(size_t mark);
    };
    // While one lives on a thread, the errors that GetField by name makes there are kept in
    // `into` (marked with `*mark` at the time) instead of written.
    class DeferErrors {
    public:
        DeferErrors(DeferredErrors& into, const size_t* mark);
        ~DeferErrors();
        DeferErrors(const DeferErrors&) = delete;
        DeferErrors& operator=(const DeferErrors&) = delete;

    private:
        friend class CsvHelper;
        DeferredErrors& into_;
        const size_t* mark_;
        DeferErrors* outer_;
    };

    static void RegisterTypeConverter(Type type, std::shared_ptr<ITypeConverter> typeConverter);
    static std::shared_ptr<ITypeConverter> GetTypeConverter(Type type);
};

} // namespace blueprint
