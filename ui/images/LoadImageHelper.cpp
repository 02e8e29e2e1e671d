/*
 * Serves pictures from three sources: packaged assets, the two URL caches and the network. A URL
 * request passes from the sprite cache to the texture cache to DownloadTexture, and the caches are
 * filled on the way back. DownloadingOperation holds the shared request for a URL, so later
 * callers await that one instead of starting their own. The overload taking an image builds on the
 * plain sprite load and adds the icon, the hiding and the fade around it.
 */
#include "ui/images/LoadImageHelper.h"

#include "foundation/helpers/EngineObjectExtension.h"
#include "platform/anim/tween/Tween.h"
#include "platform/engine/GameObject.h"

namespace ui {

using platform::Sprite;
using platform::Texture2D;

LoadImageHelper::LoadImageHelper(std::shared_ptr<foundation::IGameAssets> gameAssetsParam,
                                 std::shared_ptr<foundation::ILogService> logServiceParam,
                                 std::shared_ptr<foundation::ObjectPoolManager> objectPoolManagerParam)
    : gameAssets(std::move(gameAssetsParam)),
      logService(std::move(logServiceParam)),
      objectPoolManager(std::move(objectPoolManagerParam)) {}

platform::Task<std::shared_ptr<Sprite>> LoadImageHelper::LoadLocalSprite(std::string key) {
    std::shared_ptr<Sprite> sprite;
    try {
        // A missing key may surface as an exception or as a null sprite; both end at the fallback
        // below.
        auto handle = gameAssets->LoadAssetAsync<Sprite>(key, true, "");
        sprite = co_await handle;
    } catch (const std::exception&) {
        // The asset library has logged the failure; the placeholder stands in silently.
        sprite = nullptr;
    }
    // The fallback is awaited out here because C++ forbids co_await inside a catch handler. It has
    // no try of its own, so a failure to load the placeholder reaches the caller.
    if (sprite) co_return sprite;
    auto fallback = gameAssets->LoadAssetAsync<Sprite>(NoneTextureKey, true, "");
    co_return co_await fallback;
}

platform::Task<std::shared_ptr<Texture2D>> LoadImageHelper::DownloadTexture(std::string url) {
    platform::Task<platform::net::TextureResult> request;
    if (auto it = DownloadingOperation.find(url); it != DownloadingOperation.end()) {
        request = it->second;
    } else {
        request = platform::net::HttpClient::GetTexture(url);
        // Stored before the first co_await below, so a caller arriving while this one is suspended
        // finds the request and joins it.
        DownloadingOperation.emplace(url, request);
    }
    try {
        platform::net::TextureResult result = co_await request;
        if (result.IsSuccess()) {
            // Only success removes the entry. With several callers waiting on one request, each
            // gets here and the later erases find nothing, which is harmless.
            DownloadingOperation.erase(url);
            co_return result.Texture;
        }
        logService->Error(result.Http.Error);
    } catch (const std::exception& e) {
        logService->Exception(e);
    }
    co_return nullptr;
}

platform::Task<std::shared_ptr<Texture2D>> LoadImageHelper::LoadTextureFromUrl(std::string url) {
    if (auto it = textureCache.find(url); it != textureCache.end()) co_return it->second;
    std::shared_ptr<Texture2D> texture = co_await DownloadTexture(url);
    if (!texture) {
        logService->Error("LoadTextureFromUrl " + url + " - Null texture");
        co_return nullptr;
    }
    // Callers that shared one download all arrive here; try_emplace lets the first fill the entry
    // and the rest leave it as it is.
    textureCache.try_emplace(url, texture);
    spriteCache.try_emplace(url, CreateSpriteFromTexture(texture));
    co_return texture;
}

platform::Task<std::shared_ptr<Sprite>> LoadImageHelper::LoadSpriteFromUrl(std::string url) {
    if (auto it = spriteCache.find(url); it != spriteCache.end()) co_return it->second;
    std::shared_ptr<Texture2D> texture = co_await LoadTextureFromUrl(url);
    if (!texture) co_return nullptr;
    auto sprite = CreateSpriteFromTexture(texture);
    spriteCache.try_emplace(url, sprite);
    co_return sprite;
}

platform::Task<> LoadImageHelper::LoadSpriteFromUrl(platform::Ref<platform::ui::Image> image, std::string url,
                                                    std::function<void(platform::Ref<platform::ui::Image>)> onLoadingIconLoaded) {
    // A cached sprite is shown at once, without icon or fade, and the image's alpha and aspect
    // setting stay untouched.
    if (auto it = spriteCache.find(url); it != spriteCache.end()) {
        if (image) image->SetSprite(it->second);
        co_return;
    }
    if (DownloadingOperation.count(url) > 0) co_return;
    platform::Task<std::shared_ptr<Sprite>> load = LoadSpriteFromUrl(url);
    // Without an image the load still runs to its end, so the caches are filled for later callers.
    if (!image) {
        co_await load;
        co_return;
    }
    // Both values must be read before the lines below overwrite them. An image with alpha 0.8 goes
    // to 0 here and fades back to 0.8 at the end.
    bool keepAspect = image->preserveAspect;
    float alpha = image->color().a;
    image->preserveAspect = true;
    image->SetColor(foundation::EngineObjectExtension::CloneAndSetAlpha(image->color(), 0));

    platform::Ref<platform::GameObject> icon;
    try {
        auto spawn = objectPoolManager->Spawn(iconLoadingAssetPath, &image->transform());
        icon = co_await spawn;
    } catch (const std::exception& e) {
        // Without its icon the picture still loads.
        logService->Exception(e);
    }
    if (onLoadingIconLoaded && icon) onLoadingIconLoaded(icon->GetComponent<platform::ui::Image>());

    std::shared_ptr<Sprite> sprite = co_await load;
    // Recycled before the image is tested, so the icon returns to its pool even when the image is
    // gone.
    if (icon) objectPoolManager->Recycle(icon);
    // The image may have been destroyed during the awaits above, so the reference is tested again
    // before use.
    if (!image) co_return;
    image->preserveAspect = keepAspect;
    if (!sprite) {
        image->SetColor(foundation::EngineObjectExtension::CloneAndSetAlpha(image->color(), alpha));
        co_return;
    }
    image->SetSprite(sprite);
    platform::tween::DOFade(*image, alpha, 0.5f);
}

std::shared_ptr<Sprite> LoadImageHelper::CreateSpriteFromTexture(const std::shared_ptr<Texture2D>& texture) const {
    // The texture is dereferenced, so it must not be null; the loaders here check that first. A
    // 256 by 128 texture gives the rectangle 0, 0, 256, 128.
    return Sprite::Create(texture,
                          platform::Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
                          platform::Vector2{0, 0});
}

} // namespace ui
