/*
 * Requests the blueprint info over HTTP and turns its JSON into a BlueprintInfoData.
 * GetBlueprintInfo checks the address, sends the request and passes the body to
 * ParseBlueprintInfo; an exception on that path leads to the stored record instead. A null result
 * is not a failure: it means that the document names no blueprint, and the stored record is then
 * not consulted.
 */
#include "blueprint/flow/FetchBlueprintInfo.h"

#include <nlohmann/json.hpp>

#include <exception>

#include "blueprint/flow/BlueprintRemoteErrors.h"
#include "platform/core/Console.h"
#include "platform/net/HttpClient.h"

namespace blueprint {
namespace {

std::optional<std::string> TextMember(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    // A missing member and an explicit null both leave the field empty; a value of another type,
    // such as a number, rejects the document.
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string())
        throw BlueprintRequestException(std::string("Blueprint info member ") + name + " is not a string");
    return it->get<std::string>();
}

} // namespace

FetchBlueprintInfo::FetchBlueprintInfo(std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices)
    : handleUserDataServices(std::move(handleUserDataServices)) {}

std::shared_ptr<BlueprintInfoData> FetchBlueprintInfo::ParseBlueprintInfo(std::string_view body) {
    // A blank body is tested first because the JSON parser would reject it as an error.
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return nullptr;
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(body);
    } catch (const nlohmann::json::exception& e) {
        throw BlueprintRequestException(std::string("Blueprint info is not JSON: ") + e.what());
    }
    if (document.is_null()) return nullptr;
    if (!document.is_object()) throw BlueprintRequestException("Blueprint info is not a JSON object");
    auto data = document.find("data");
    // Missing data throws, which makes GetBlueprintInfo use the stored record, while a missing
    // blueprint below gives null, which sends the manager to the packaged tables.
    if (data == document.end() || data->is_null()) throw BlueprintRequestException("Blueprint info has no data");
    if (!data->is_object()) throw BlueprintRequestException("Blueprint info data is not an object");
    auto blueprint = data->find("blueprint");
    if (blueprint == data->end() || blueprint->is_null()) return nullptr;
    if (!blueprint->is_object()) throw BlueprintRequestException("Blueprint info data.blueprint is not an object");
    auto info = std::make_shared<BlueprintInfoData>();
    info->Version = TextMember(*blueprint, "Version");
    info->Hash = TextMember(*blueprint, "Hash");
    info->Url = TextMember(*blueprint, "Url");
    return info;
}

platform::Task<std::shared_ptr<BlueprintInfoData>> FetchBlueprintInfo::GetBlueprintInfo(std::string fetchUri) {
    std::exception_ptr failure;
    try {
        std::string problem = platform::net::HttpClient::CheckUrl(fetchUri);
        if (!problem.empty()) throw BlueprintRequestException("Cannot fetch blueprint info from " + fetchUri + ": " + problem);
        platform::net::HttpResult response = co_await platform::net::HttpClient::Get(fetchUri, timeoutSeconds);
        if (!response.IsSuccess())
            throw BlueprintRequestException("Cannot fetch blueprint info from " + fetchUri + ": " + response.Error);
        co_return ParseBlueprintInfo(response.Body);
    } catch (...) {
        // co_await is not allowed inside a catch handler, so the failure is kept and the stored
        // record is loaded after the block.
        failure = std::current_exception();
    }
    // Straight to the console: a do-nothing log service must not hide why the stored info is used.
    platform::Console::Exception(failure);
    // An error from the store itself is not caught here and reaches the caller.
    co_return co_await handleUserDataServices->Load<BlueprintInfoData>();
}

} // namespace blueprint
