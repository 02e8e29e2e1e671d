// The class attributes that give a presenter type the asset key of its view template (and, for a
// popup, its flags). They are read from the exact class only: a subclass has none unless its own
// registration attaches one.
#pragma once

#include <string>
#include <typeinfo>

#include "platform/core/TypeRegistry.h"

namespace ui {

class ScreenInfoAttribute : public platform::Attribute {
public:
    explicit ScreenInfoAttribute(std::string screenAssetPath) : screenAssetPath_(std::move(screenAssetPath)) {}
    // The view template's asset key; for a screen registered by hand, the name (or name path) of
    // its view object under the screen layer.
    const std::string& ScreenAssetPath() const { return screenAssetPath_; }

private:
    std::string screenAssetPath_;
};

class PopupInfoAttribute : public ScreenInfoAttribute {
public:
    explicit PopupInfoAttribute(std::string screenAssetPath, bool isEnableBlur = true, bool isCloseWhenTapOutside = true,
                                bool isOverlay = false)
        : ScreenInfoAttribute(std::move(screenAssetPath)), isEnableBlur_(isEnableBlur),
          isCloseWhenTapOutside_(isCloseWhenTapOutside), isOverlay_(isOverlay) {}
    bool IsEnableBlur() const { return isEnableBlur_; }
    bool IsCloseWhenTapOutside() const { return isCloseWhenTapOutside_; }
    bool IsOverlay() const { return isOverlay_; }

private:
    bool isEnableBlur_;
    bool isCloseWhenTapOutside_;
    bool isOverlay_;
};

// The attribute A registered on exactly the class `type` (base classes are not consulted); null
// when the class is not registered or carries none.
template <class A>
const A* OwnAttribute(const std::type_info& type) {
    const platform::TypeInfo* info = platform::TypeRegistry::Instance().Find(type);
    return info ? platform::FindAttribute<A>(info->attributes) : nullptr;
}

} // namespace ui
