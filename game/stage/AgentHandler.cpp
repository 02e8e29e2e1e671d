/*
 * Ties a stage slot to one removable character. Construction finds the slot's audio source and
 * hooks a click entry onto the slot; a click, or Dispose, runs RemoveCharacter, which silences the
 * source, takes it off the current manager and then tells the owner through a one-shot callback.
 */
#include "game/stage/AgentHandler.h"

#include "foundation/utility/Exceptions.h"
#include "game/state/GameDataState.h"
#include "platform/core/Console.h"

namespace game {

AgentHandler::AgentHandler(platform::Ref<platform::GameObject> agent_, GameDataState& gameDataState_)
    : agent(std::move(agent_)), gameDataState(gameDataState_) {
    if (!agent) throw foundation::ArgumentNullException("agent");
    audioSource = agent->GetComponent<platform::AudioSource>();
    if (!audioSource) throw foundation::InvalidOperationException("The provided GameObject does not have an AudioSource component.");
    IsHandlingSound = true;
    AttachClickListener();
}

void AgentHandler::AttachClickListener() {
    auto trigger = agent->GetComponent<SlotEventTrigger>();
    if (!trigger) trigger = agent->AddComponent<SlotEventTrigger>();
    entry = std::make_shared<SlotEventTrigger::Entry>();
    auto* self = this;
    // The entry lives on the slot and holds a bare pointer to this handler, so Dispose has to run
    // before the handler is destroyed.
    entryToken = entry->callback.Add([self] { self->RemoveCharacter(); });
    trigger->triggers.push_back(entry);
}

void AgentHandler::RemoveCharacter() {
    IsHandlingSound = false;
    if (audioSource) audioSource->SetMute(true);
    if (gameDataState.ISoundTrackManager) gameDataState.ISoundTrackManager->RemoveSoundTrack(audioSource);
    if (OnRemoveSoundTrack) {
        // Moved out and cleared before the call, so a callback that removes the character again,
        // or installs a new callback, does not disturb the one running. A second removal finds
        // none to run.
        auto callback = std::move(OnRemoveSoundTrack);
        OnRemoveSoundTrack = nullptr;
        callback();
    }
    std::string line = "Audio for ";
    line += agent ? agent->name() : std::string("(destroyed)");
    line += " has been muted and removed from the SoundTrackManager.";
    platform::Console::Info(line);
}

void AgentHandler::Dispose() {
    RemoveCharacter();
    // The entry stays on the slot, emptied: nothing on the slot calls into this handler again.
    if (entry) entry->callback.Clear();
}

} // namespace game
