#include "foundation/version/GameInfoView.h"

#include "foundation/version/GameVersion.h"
#include "platform/engine/GameObject.h"

namespace foundation {

// The label is required on the same object, as the component declares.
void GameInfoView::Awake() {
    if (!gameObject().GetComponent<platform::ui::Text>()) gameObject().AddComponent<platform::ui::Text>();
}

void GameInfoView::Start() {
    gameInfoText = gameObject().GetComponent<platform::ui::Text>();
    gameInfoText->SetText(GameVersion::FullInfo());
    gameObject().SetActive(false);
}

} // namespace foundation
