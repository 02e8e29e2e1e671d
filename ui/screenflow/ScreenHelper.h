// A screen's location id: the current scene's name, "/", and the class name of its view.
#pragma once

#include <string>

#include "platform/core/TypeName.h"
#include "ui/screenflow/SceneDirector.h"

namespace ui {

class ScreenHelper {
public:
    template <class TView>
    static std::string GetScreenId() {
        return SceneDirector::CurrentSceneName + "/" + std::string(platform::ShortTypeName(platform::QualifiedTypeName<TView>()));
    }
};

} // namespace ui
