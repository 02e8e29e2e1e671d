/*
 * Builds the member list of a type on first request, finds cells by column name or index, and
 * hands conversion to the shared converter cache. A lookup by name that throws becomes an error
 * line and an empty string, whereas one by index lets the exception through. That line goes to the
 * console, unless a DeferErrors on the calling thread diverts it to a list that WriteUpTo prints
 * later.
 */
#include "blueprint/reader/CsvHelper.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/core/Console.h"

namespace blueprint {

namespace {
struct MemberInfosCache {
    std::mutex mutex;
    std::unordered_map<std::type_index, std::unique_ptr<std::vector<MemberInfo>>> lists;
};

thread_local CsvHelper::DeferErrors* deferredErrors = nullptr;

MemberInfosCache& Members() {
    static MemberInfosCache cache;
    return cache;
}
} // namespace

const CsvConfiguration& CsvHelper::Configuration() {
    static const CsvConfiguration configuration{};
    return configuration;
}

const std::vector<MemberInfo>& CsvHelper::GetAllFieldAndProperties(Type typeInfo) {
    auto& cache = Members();
    // Held while the list is filled, so a second thread never sees it half made; describeMembers
    // must therefore not call back into this function.
    std::lock_guard lock(cache.mutex);
    auto& slot = cache.lists[typeInfo.Id()];
    if (!slot) {
        slot = std::make_unique<std::vector<MemberInfo>>();
        if (typeInfo->describeMembers) typeInfo->describeMembers(*slot);
    }
    return *slot;
}

std::string CsvHelper::GetField(CsvReader& reader, std::string_view name) {
    try {
        return std::string(reader.GetField(reader.GetFieldIndex(name)));
    } catch (const std::exception& e) {
        std::string line = "GetField - ";
        line += name;
        line += ":";
        line += platform::DescribeException(e);
        if (deferredErrors) deferredErrors->into_.lines.emplace_back(*deferredErrors->mark_, std::move(line));
        else platform::Console::Error(line);
        return std::string();
    }
}

Object CsvHelper::GetField(CsvReader& reader, Type type, int index) {
    std::string_view text = reader.GetField(index);
    return TypeConverterCache().GetConverter(type)->ConvertFromString(text, type);
}

CsvHelper::DeferErrors::DeferErrors(DeferredErrors& into, const size_t* mark)
    : into_(into), mark_(mark), outer_(deferredErrors) {
    // The destructor puts outer_ back, so nested scopes must end in reverse order, on the thread
    // that made them.
    deferredErrors = this;
}

CsvHelper::DeferErrors::~DeferErrors() { deferredErrors = outer_; }

// Stops at the first larger mark: with marks 0, 2, 5, a call with 2 writes two lines and a later
// one resumes at the third.
void CsvHelper::DeferredErrors::WriteUpTo(size_t mark) {
    while (written < lines.size() && lines[written].first <= mark) platform::Console::Error(lines[written++].second);
}

void CsvHelper::RegisterTypeConverter(Type type, std::shared_ptr<ITypeConverter> typeConverter) {
    TypeConverterCache().AddConverter(type, std::move(typeConverter));
}

std::shared_ptr<ITypeConverter> CsvHelper::GetTypeConverter(Type type) { return TypeConverterCache().GetConverter(type); }

} // namespace blueprint
