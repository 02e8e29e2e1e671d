// LoadImageHelper: how views get pictures. Packaged sprites by asset key (the placeholder
// "None_Texture" when a key yields nothing), and pictures downloaded by URL into textures and
// sprites: cached by URL for the whole run, one download per URL however many ask at once, with a
// pooled loading icon on the target image while it waits. A URL whose download failed is never
// tried again: later loads of it log the same error and yield none.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/assets/IGameAssets.h"
#include "foundation/log/ILogService.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "platform/async/Task.h"
#include "platform/di/Deps.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Graphic.h"

namespace ui {

class LoadImageHelper {
public:
    using Inject = platform::di::Deps<foundation::IGameAssets, foundation::ILogService, foundation::ObjectPoolManager>;
    LoadImageHelper(std::shared_ptr<foundation::IGameAssets> gameAssets, std::shared_ptr<foundation::ILogService> logService,
                    std::shared_ptr<foundation::ObjectPoolManager> objectPoolManager);

    static constexpr const char* NoneTextureKey = "None_Texture";

    platform::Task<std::shared_ptr<platform::Sprite>> LoadLocalSprite(std::string key);
    // Shows the picture at `url` in `image`. While it downloads the image is transparent and a
    // loading icon spins on it (`onLoadingIconLoaded` gets the icon's image); then the picture
    // fades in to the image's former alpha. When the download fails the icon goes back to its pool
    // and the image is as it was. Does nothing while another load of `url` is downloading, or
    // after a download of it failed.
    platform::Task<> LoadSpriteFromUrl(platform::Ref<platform::ui::Image> image, std::string url,
                                       std::function<void(platform::Ref<platform::ui::Image>)> onLoadingIconLoaded = {});
    platform::Task<std::shared_ptr<platform::Sprite>> LoadSpriteFromUrl(std::string url);
    platform::Task<std::shared_ptr<platform::Texture2D>> LoadTextureFromUrl(std::string url);
    // A sprite over the whole texture, pivot at its lower-left corner.
    std::shared_ptr<platform::Sprite> CreateSpriteFromTexture(const std::shared_ptr<platform::Texture2D>& texture) const;

    std::string iconLoadingAssetPath = "LoadingIcon";

    // Read access for diagnostics and tests.
    bool IsDownloading(const std::string& url) const { return DownloadingOperation.count(url) > 0; }
    size_t CachedSpriteCount() const { return spriteCache.size(); }

private:
    platform::Task<std::shared_ptr<platform::Texture2D>> DownloadTexture(std::string url);

    std::unordered_map<std::string, std::shared_ptr<platform::Sprite>> spriteCache;
    std::unordered_map<std::string, std::shared_ptr<platform::Texture2D>> textureCache;
    std::unordered_map<std::string, platform::Task<platform::net::TextureResult>> DownloadingOperation;
    std::shared_ptr<foundation::IGameAssets> gameAssets;
    std::shared_ptr<foundation::ILogService> logService;
    std::shared_ptr<foundation::ObjectPoolManager> objectPoolManager;
};

} // namespace ui
