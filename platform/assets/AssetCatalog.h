// The catalog of asset keys: file assets (audio clips, text, configuration JSON), assets and
// template objects made by code, and scenes, each under its key (the address), with an identifier
// key (a GUID) and labels. The catalog is also the asset system's resource locator: it answers
// which locations a key (address, GUID or label) stands for.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/TypeName.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace platform {

// Where one asset is: the text naming its location (a file path, or the kind and key of an asset
// made by code), the key it is registered under, and its type.
struct ResourceLocation {
    std::string InternalId;
    std::string PrimaryKey;
    std::type_index ResourceType = typeid(void);
};

// The whole text of a file; throws std::runtime_error naming the file when it cannot be read.
std::string ReadFileText(const std::filesystem::path& file);

class IResourceLocator {
public:
    virtual ~IResourceLocator() = default;
    virtual const std::string& LocatorId() const = 0;
    // Every key the locator answers for, each once, in registration order.
    virtual std::vector<std::string> Keys() const = 0;
    // The locations `key` stands for, of `type` (typeid(void): any type); false when there are none.
    virtual bool Locate(const std::string& key, std::type_index type, std::vector<ResourceLocation>& locations) const = 0;
};

class AssetCatalog : public IResourceLocator {
public:
    enum class Kind { Value, Template, Scene };

    struct Entry {
        std::string key;
        std::string guid;
        std::string internalId;
        std::vector<std::string> labels;
        std::type_index type = typeid(void);
        std::string typeName;
        Kind kind = Kind::Value;
        // Value assets: loads the asset as `requested`, giving an AssetResult of it (a shared pointer
        // to a std::shared_ptr<T>); null when the asset is not of that type.
        std::function<std::shared_ptr<void>(std::type_index requested)> load;
        // Templates: fills the template's root object (named after the key's last part).
        std::function<void(GameObject& root)> build;
        Ref<GameObject> built;

        Entry& Labels(std::vector<std::string> values) {
            labels = std::move(values);
            return *this;
        }
        Entry& Guid(std::string value) {
            guid = std::move(value);
            return *this;
        }
        ResourceLocation Location() const { return {internalId, key, type}; }
    };

    // An asset made by `factory` each time it is loaded.
    template <class T>
    Entry& RegisterAsset(const std::string& key, std::function<std::shared_ptr<T>()> factory, std::string internalId = {});
    // A clip read from a WAV file.
    Entry& RegisterAudioClip(const std::string& key, const std::filesystem::path& file);
    // Every WAV of `folder`, each under its file name without the ending, in name order.
    void RegisterAudioFolder(const std::filesystem::path& folder, const std::vector<std::string>& labels = {});
    // The audio clips that the build generates.
    void RegisterGeneratedAudio();
    // A text asset (TextAsset) read from a file.
    Entry& RegisterText(const std::string& key, const std::filesystem::path& file);
    // A configuration asset of a described type read from a JSON file.
    template <class T>
    Entry& RegisterConfig(const std::string& key, const std::filesystem::path& file);
    // A template object built by code the first time it is loaded; it takes no part in any scene.
    Entry& RegisterTemplate(const std::string& key, std::function<void(GameObject& root)> builder);
    // A scene built by code (registered with the scene manager under the key).
    Entry& RegisterScene(const std::string& key, SceneManager::Builder builder);

    // The asset a load by `key` reads: by address, else by GUID, else the first carrying the label.
    Entry* Find(const std::string& key);
    bool Contains(const std::string& key) { return Find(key) != nullptr; }
    const std::vector<std::unique_ptr<Entry>>& Entries() const { return entries_; }
    // Forgets every registration (scenes stay registered with the scene manager).
    void Clear() { entries_.clear(); }

    const std::string& LocatorId() const override;
    std::vector<std::string> Keys() const override;
    bool Locate(const std::string& key, std::type_index type, std::vector<ResourceLocation>& locations) const override;

    // The identifier key given to an asset registered without one: the same for the same key.
    static std::string StableGuidFor(std::string_view key);

private:
    Entry& Add(const std::string& key, std::type_index type, std::string_view typeName, Kind kind, std::string internalId);
    std::vector<std::unique_ptr<Entry>> entries_;
};

template <class T>
AssetCatalog::Entry& AssetCatalog::RegisterAsset(const std::string& key, std::function<std::shared_ptr<T>()> factory,
                                                  std::string internalId) {
    auto& entry = Add(key, typeid(T), QualifiedTypeName<T>(), Kind::Value,
                      internalId.empty() ? "Object:" + key : std::move(internalId));
    entry.load = [factory = std::move(factory)](std::type_index requested) -> std::shared_ptr<void> {
        if (requested != std::type_index(typeid(T))) return nullptr;
        auto asset = factory();
        if (!asset) return nullptr;
        return std::make_shared<std::shared_ptr<T>>(std::move(asset));
    };
    return entry;
}

template <class T>
AssetCatalog::Entry& AssetCatalog::RegisterConfig(const std::string& key, const std::filesystem::path& file) {
    return RegisterAsset<T>(
        key,
        [file]() {
            std::shared_ptr<T> asset;
            FromJsonText(ReadFileText(file), asset);
            return asset;
        },
        file.string());
}

} // namespace platform
