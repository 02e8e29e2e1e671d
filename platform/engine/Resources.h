// Resources: the packaged resources under the content folder's Resources/ (configuration assets
// of described types from <path>.json, enabled once through their OnEnable() when they have one,
// text assets from <path>.csv, .txt or .json) and template
// objects built in code, registered under a resource path. A missing resource gives none.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/async/Task.h"
#include "platform/core/Console.h"
#include "platform/core/Json.h"
#include "platform/engine/GameObject.h"

namespace platform {

struct TextAsset {
    std::string name;
    std::string text;
};

class Resources {
public:
    // The folder resource paths are relative to; by default the content folder's Resources/.
    static const std::filesystem::path& Root();
    static void SetRoot(std::filesystem::path root);

    // A configuration asset read from <path>.json (loaded once, then the same instance), the
    // template object registered under `path`, the component T of that template's root object, or
    // a text asset. None when there is no such resource; an asset that does not read as T is
    // logged as an error and gives none.
    template <class T>
    static auto Load(std::string_view path);

    static std::shared_ptr<const TextAsset> LoadText(std::string_view path);

    // The builder fills the template's root object (named after the path's last part). It runs the
    // first time the template is loaded; the template takes no part in any scene and its
    // components get no hooks. Instantiate makes live copies.
    using TemplateBuilder = std::function<void(GameObject& root)>;
    static void RegisterTemplate(const std::string& path, TemplateBuilder builder);
    static bool IsTemplateRegistered(const std::string& path);
    static Ref<GameObject> LoadTemplate(std::string_view path);

    // Forgets loaded assets, so the next load reads them again.
    static void UnloadUnusedAssets();
    // The same as an operation to wait for; it completes at the start of the next frame.
    static Task<> UnloadUnusedAssetsAsync();
    // Forgets loaded assets and built templates and restores the default root; registrations stay.
    static void Reset();

private:
    static std::optional<std::string> ReadText(std::string_view path, const std::vector<std::string_view>& endings);
    static std::shared_ptr<void> FindLoaded(std::string_view path, std::type_index type);
    static void StoreLoaded(std::string_view path, std::type_index type, std::shared_ptr<void> asset);
};

template <class T>
auto Resources::Load(std::string_view path) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return LoadTemplate(path);
    } else if constexpr (std::is_base_of_v<Component, T>) {
        auto root = LoadTemplate(path);
        return root ? root->template GetComponent<T>() : Ref<T>();
    } else if constexpr (std::is_same_v<T, TextAsset>) {
        return LoadText(path);
    } else {
        if (auto loaded = FindLoaded(path, typeid(T))) return std::static_pointer_cast<T>(loaded);
        std::shared_ptr<T> asset;
        auto text = ReadText(path, {".json"});
        if (!text) return asset;
        try {
            FromJsonText(*text, asset);
        } catch (const std::exception& e) {
            Console::Error("Resource " + std::string(path) + " cannot be read as " +
                           std::string(QualifiedTypeName<T>()) + ": " + e.what());
            return std::shared_ptr<T>();
        }
        if (!asset) return asset;
        StoreLoaded(path, typeid(T), asset);
        // A loaded asset is enabled once, as the engine enables assets on load; an error there is
        // reported and the asset stays loaded.
        if constexpr (requires(T& a) { a.OnEnable(); }) {
            try {
                asset->OnEnable();
            } catch (const std::exception& e) {
                Console::Exception(e);
            }
        }
        return asset;
    }
}

} // namespace platform
