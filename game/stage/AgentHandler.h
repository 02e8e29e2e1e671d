// The handler of one stage slot that has received a character: it keeps the slot's audio source,
// takes the character off again when the slot is tapped, and hands the source back to the level's
// sound-track manager (always the one the data state holds now).
#pragma once

#include <functional>
#include <memory>

#include "game/soundtrack/ISoundTrackManager.h"
#include "game/stage/SlotEventTrigger.h"
#include "platform/engine/GameObject.h"
#include "platform/reactive/Disposable.h"

namespace game {

class GameDataState;

class AgentHandler : public platform::IDisposable {
public:
    // Throws ArgumentNullException for no object, InvalidOperationException for an object without
    // an audio source.
    AgentHandler(platform::Ref<platform::GameObject> agent, GameDataState& gameDataState);

    void AttachClickListener();
    // Mutes the source (it keeps playing), takes it off the manager (which resets the figure),
    // runs and clears the removal callback. Safe on a slot whose object has gone.
    void RemoveCharacter();
    void Dispose() override;
    void BindData() { IsHandlingSound = true; }
    void OnImageClick() { RemoveCharacter(); }

    const platform::Ref<platform::GameObject>& Agent() const { return agent; }
    const SoundSourceRef& Source() const { return audioSource; }

    std::function<void()> OnRemoveSoundTrack;
    bool IsHandlingSound = false;

private:
    platform::Ref<platform::GameObject> agent;
    GameDataState& gameDataState;
    SoundSourceRef audioSource;
    std::shared_ptr<SlotEventTrigger::Entry> entry;
    int entryToken = 0;
};

} // namespace game
