/*
 * Smooths the unscaled frame time on each update and draws it as a label through a GUI pass held
 * between OnEnable and OnDisable.
 */
#include "foundation/helpers/Fps.h"

#include <fmt/format.h>

#include "platform/core/Time.h"
#include "platform/engine/GUI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"

namespace foundation {

// guiPass_ is left at 0 on purpose: a copied token would make OnEnable skip AddPass and OnDisable
// remove the source's pass.
Fps::Fps(const Fps& other) : Cloneable(other), deltaTime(other.deltaTime), c(other.c) {}

void Fps::Start() { gameObject().SetActive(false); }

// Moves a tenth of the way to the newest frame: 0.020 meeting a 0.030 frame becomes 0.021.
void Fps::Update() { deltaTime += (platform::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

void Fps::OnEnable() {
    if (guiPass_ == 0) guiPass_ = platform::GUI::AddPass([this] { OnGUI(); });
}

void Fps::OnDisable() {
    if (guiPass_ != 0) platform::GUI::RemovePass(guiPass_);
    guiPass_ = 0;
}

void Fps::OnGUI() {
    int w = platform::Screen::width();
    int h = platform::Screen::height();
    platform::GUIStyle style;
    style.alignment = platform::TextAnchor::UpperLeft;
    style.fontSize = h * 2 / 100;
    style.textColor = c;
    platform::Rect rect{0, 0, static_cast<float>(w), static_cast<float>(h * 2 / 100)};
    float msec = deltaTime * 1000.0f;
    float fps = 1.0f / deltaTime;
    platform::GUI::Label(rect, fmt::format("{:.1f} ms ({:.0f} fps)", msec, fps), style);
}

} // namespace foundation
