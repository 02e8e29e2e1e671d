/*
 * Keeps one flat list of asset registrations and answers lookups by address, GUID or label. The
 * audio, text, template and scene registrations all end in Add, which builds the entry; what
 * differs is the loader or builder attached to it. Registering reads no asset file, since the
 * loaders hold only a path and open it when they run. List order is registration order, and it
 * decides which entry a shared label finds first.
 */
#include "platform/assets/AssetCatalog.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/assets/SceneInstance.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"
#include "platform/engine/Resources.h"

namespace platform {

std::string ReadFileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot read the file " + file.string());
    // An empty file puts the stream in a failed state here, but str() still returns an empty
    // string, so only a file that cannot be opened throws.
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string AssetCatalog::StableGuidFor(std::string_view key) {
    // Two FNV-1a passes with different offsets fill the 16 bytes.
    auto fnv = [&](uint64_t hash) {
        // Bytes are taken as unsigned so that non-ASCII characters hash the same whether or not
        // plain char is signed.
        for (unsigned char c : key) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        return hash;
    };
    uint64_t a = fnv(14695981039346656037ull), b = fnv(0x9e3779b97f4a7c15ull);
    platform::Guid guid;
    for (int i = 0; i < 8; ++i) {
        // Low byte first, by shifting, so the result does not depend on the machine's byte order:
        // bytes 0 to 7 come from a, 8 to 15 from b.
        guid.bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(a >> (8 * i));
        guid.bytes[static_cast<size_t>(8 + i)] = static_cast<uint8_t>(b >> (8 * i));
    }
    return guid.ToString();
}

// Replacing a key destroys its old entry, labels and custom GUID included, and puts the new one
// last in order. References to other entries stay valid as the list grows, because each entry has
// its own allocation.
AssetCatalog::Entry& AssetCatalog::Add(const std::string& key, std::type_index type, std::string_view typeName,
                                       Kind kind, std::string internalId) {
    auto entry = std::make_unique<Entry>();
    entry->key = key;
    entry->guid = StableGuidFor(key);
    entry->internalId = std::move(internalId);
    entry->type = type;
    entry->typeName = std::string(typeName);
    entry->kind = kind;
    // A key registered again replaces the earlier registration.
    std::erase_if(entries_, [&](const std::unique_ptr<Entry>& e) { return e->key == key; });
    entries_.push_back(std::move(entry));
    return *entries_.back();
}

AssetCatalog::Entry& AssetCatalog::RegisterAudioClip(const std::string& key, const std::filesystem::path& file) {
    return RegisterAsset<AudioClip>(
        key, [file, key] { return AudioClip::LoadWav(file.string(), key); }, file.string());
}

void AssetCatalog::RegisterAudioFolder(const std::filesystem::path& folder, const std::vector<std::string>& labels) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields no items instead of throwing, so
    // nothing is registered.
    for (auto& item : std::filesystem::directory_iterator(folder, ec))
        if (item.is_regular_file() && item.path().extension() == ".wav") files.push_back(item.path());
    // Directory iteration has no specified order; sorting makes registration order, and so label
    // lookups, repeatable.
    std::sort(files.begin(), files.end());
    for (auto& file : files) RegisterAudioClip(file.stem().string(), file).Labels(labels);
}

void AssetCatalog::RegisterGeneratedAudio() { RegisterAudioFolder(GROOVLIN_GENERATED_AUDIO_DIR); }

AssetCatalog::Entry& AssetCatalog::RegisterText(const std::string& key, const std::filesystem::path& file) {
    return RegisterAsset<TextAsset>(
        key,
        [file] { return std::make_shared<TextAsset>(TextAsset{file.stem().string(), ReadFileText(file)}); },
        file.string());
}

AssetCatalog::Entry& AssetCatalog::RegisterTemplate(const std::string& key, std::function<void(GameObject&)> builder) {
    auto& entry = Add(key, typeid(GameObject), QualifiedTypeName<GameObject>(), Kind::Template, "Template:" + key);
    entry.build = std::move(builder);
    return entry;
}

AssetCatalog::Entry& AssetCatalog::RegisterScene(const std::string& key, SceneManager::Builder builder) {
    SceneManager::RegisterScene(key, std::move(builder));
    return Add(key, typeid(SceneInstance), "platform::SceneInstance", Kind::Scene, "Scene:" + key);
}

// Three full passes, so an address anywhere beats a label registered earlier: if entry 1 is
// labelled "boss" and entry 2 has the key "boss", entry 2 is returned.
AssetCatalog::Entry* AssetCatalog::Find(const std::string& key) {
    for (auto& e : entries_)
        if (e->key == key) return e.get();
    for (auto& e : entries_)
        if (e->guid == key) return e.get();
    for (auto& e : entries_)
        if (std::find(e->labels.begin(), e->labels.end(), key) != e->labels.end()) return e.get();
    return nullptr;
}

const std::string& AssetCatalog::LocatorId() const {
    static const std::string id = "AssetCatalog";
    return id;
}

std::vector<std::string> AssetCatalog::Keys() const {
    std::vector<std::string> keys;
    auto add = [&](const std::string& k) {
        // A label shared by several entries is listed once, at its first appearance.
        if (!k.empty() && std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    };
    for (auto& e : entries_) {
        add(e->key);
        add(e->guid);
        for (auto& label : e->labels) add(label);
    }
    return keys;
}

// Unlike Find, collects every match in registration order, whichever way the key names it. Types
// must be equal; a base class does not match.
bool AssetCatalog::Locate(const std::string& key, std::type_index type, std::vector<ResourceLocation>& locations) const {
    locations.clear();
    for (auto& e : entries_) {
        bool named = e->key == key || e->guid == key ||
                     std::find(e->labels.begin(), e->labels.end(), key) != e->labels.end();
        if (named && (type == std::type_index(typeid(void)) || type == e->type)) locations.push_back(e->Location());
    }
    return !locations.empty();
}

} // namespace platform
