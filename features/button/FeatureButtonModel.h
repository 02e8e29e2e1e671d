// What a screen binds to a feature button: the screen it belongs to, its on/off status, the key
// of its label and free data for the screen's handler.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/presenters/ScreenContracts.h"

namespace features {

enum class ButtonStatus : std::int32_t { Off = 0, On = 1 };

class FeatureButtonModel {
public:
    // The name of the screen's view object.
    std::string ScreenViewName;
    // Not owned: a presenter usually keeps the models of its buttons, and the button the model.
    std::weak_ptr<ui::IScreenPresenter> ScreenPresenter;
    features::ButtonStatus ButtonStatus = features::ButtonStatus::Off;
    // The localization key of the label.
    std::string ButtonName;
    std::any Data;
};

} // namespace features
