/*
 * Reads packaged text files and builds template objects on demand, keeping the results by resource
 * path in one function-local state. ReadText checks the path and tries file endings under the
 * root; LoadText and the header's Load call it on a cache miss. LoadTemplate runs a registered
 * builder on first use and keeps the root object. Unloading drops cached assets but leaves
 * templates, which Reset destroys; registered builders outlast both.
 */
#include "platform/engine/Resources.h"

#include "platform/core/FrameLoop.h"

#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/TextDecoding.h"
#include "platform/engine/SceneSystem.h"

namespace platform {

namespace {

struct ResourceState {
    std::filesystem::path root = std::filesystem::path(GROOVLIN_CONTENT_DIR) / "Resources";
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> loaded;
    std::map<std::string, std::shared_ptr<const TextAsset>, std::less<>> texts;
    std::map<std::string, Resources::TemplateBuilder, std::less<>> builders;
    std::map<std::string, Ref<GameObject>, std::less<>> templates;
};

ResourceState& State() {
    static ResourceState state;
    return state;
}

// A resource path names a file inside the resource folder: relative, no ".." parts.
bool IsResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    // Compared part by part, so "a/../b" is refused while "a..b" passes.
    for (auto part : std::filesystem::path(path))
        if (part == "..") return false;
    return true;
}

// Gives "songs" for "music/songs", and the whole path when it has no slash.
std::string LastPart(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

const std::filesystem::path& Resources::Root() { return State().root; }
void Resources::SetRoot(std::filesystem::path root) {
    State().root = std::move(root);
    // The cached assets were read under the old root, so they must not answer later loads; built
    // templates stay.
    UnloadUnusedAssets();
}

std::optional<std::string> Resources::ReadText(std::string_view path, const std::vector<std::string_view>& endings) {
    if (!IsResourcePath(path)) {
        Console::Warning("Resource path " + std::string(path) + " is not a path inside the resources.");
        return std::nullopt;
    }
    // The order of the endings is the priority: for LoadText, songs.csv hides songs.txt. A file
    // that is missing or cannot be opened moves the search on to the next ending.
    for (auto ending : endings) {
        auto file = State().root / (std::string(path) + std::string(ending));
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        // The same reading of a byte-order mark as for archive entries.
        return DecodeText(std::move(text).str());
    }
    return std::nullopt;
}

std::shared_ptr<const TextAsset> Resources::LoadText(std::string_view path) {
    auto& s = State();
    if (auto it = s.texts.find(path); it != s.texts.end()) return it->second;
    auto text = ReadText(path, {".csv", ".txt", ".json"});
    // A miss is not cached, so a file that appears later is found by the next call.
    if (!text) return nullptr;
    auto asset = std::make_shared<const TextAsset>(TextAsset{LastPart(path), std::move(*text)});
    s.texts.emplace(std::string(path), asset);
    return asset;
}

// The type is part of the key, so one path loaded as two types gives two separate assets. Load
// relies on this when it casts the untyped pointer back to T.
std::shared_ptr<void> Resources::FindLoaded(std::string_view path, std::type_index type) {
    auto& loaded = State().loaded;
    auto it = loaded.find({std::string(path), type});
    return it == loaded.end() ? nullptr : it->second;
}

void Resources::StoreLoaded(std::string_view path, std::type_index type, std::shared_ptr<void> asset) {
    State().loaded[{std::string(path), type}] = std::move(asset);
}

void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
    auto& s = State();
    s.builders[path] = std::move(builder);
    // A template already built by the previous builder is destroyed, so the next LoadTemplate runs
    // the new one.
    if (auto it = s.templates.find(path); it != s.templates.end()) {
        DestroyImmediate(it->second);
        s.templates.erase(it);
    }
}

bool Resources::IsTemplateRegistered(const std::string& path) { return State().builders.contains(path); }

Ref<GameObject> Resources::LoadTemplate(std::string_view path) {
    auto& s = State();
    if (auto it = s.templates.find(path); it != s.templates.end() && it->second) return it->second;
    auto builder = s.builders.find(path);
    if (builder == s.builders.end()) return {};
    // A copy, because the builder may register its own path again while it runs, which would
    // replace the function stored in the map.
    auto build = builder->second;
    auto& system = detail::SceneSystem::Get();
    Ref<GameObject> root;
    try {
        // BuildInto directs new root objects to the templates scene, which is never live, so the
        // builder's objects get no hooks.
        system.Scenes().BuildInto(system.Scenes().Templates(), [&] {
            root = GameObject::Create(LastPart(path));
            build(*root);
        });
    } catch (const std::exception& e) {
        Console::Error("Template " + std::string(path) + " cannot be built: " + e.what());
        // Removes the partly built object. Nothing has been stored for the path, so the next load
        // tries the builder again.
        DestroyImmediate(root);
        return {};
    }
    s.templates[std::string(path)] = root;
    return root;
}

Task<> Resources::UnloadUnusedAssetsAsync() {
    UnloadUnusedAssets();
    TaskCompletionSource<> done;
    auto& loop = FrameLoop::Main();
    // The callback must remove itself to run only once, but its id is known only after Add
    // returns. The shared integer lets the id be filled in after the callback has captured it.
    auto token = std::make_shared<int>(0);
    *token = loop.Add(FramePhase::Initialization, [done, token]() mutable {
        FrameLoop::Main().Remove(*token);
        done.TrySetResult();
    });
    return done.GetTask();
}

void Resources::UnloadUnusedAssets() {
    State().loaded.clear();
    State().texts.clear();
}

void Resources::Reset() {
    auto& s = State();
    UnloadUnusedAssets();
    for (auto& [path, root] : s.templates) DestroyImmediate(root);
    s.templates.clear();
    s.root = std::filesystem::path(GROOVLIN_CONTENT_DIR) / "Resources";
}

} // namespace platform
