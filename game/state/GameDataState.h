// The run-time state of the open level: what the level opening decided, the loop timer that the
// sound-track manager advances and the manager itself. One instance lives for the whole run and is
// never stored.
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <string>
#include <vector>

#include "game/blueprints/CharacterBlueprint.h"
#include "platform/reactive/ReactiveProperty.h"

namespace game {

class ISoundTrackManager;

class GameDataState {
public:
    std::string CurrentLevelPrefabPath;
    std::string SpeakerSkin;
    std::string UIViewType;
    // The loaded background sprite; the engine has no sprite type of its own yet.
    std::shared_ptr<void> CurrentLevelBackground;
    std::vector<CharacterRecord> CurrentCharacterList;
    // Seconds into the current loop or beat. Made once and never reassigned, so subscribers keep
    // working across levels and scene reloads.
    platform::ReactiveProperty<float> GameTimeLoop{0.0f};
    // The level's beat; a first-track manager replaces it with its first clip's length.
    float BeatTime = 0;
    // The open level's manager; empty when its mode names none.
    std::shared_ptr<game::ISoundTrackManager> ISoundTrackManager;

    BOOST_DESCRIBE_CLASS(GameDataState, (),
                         (CurrentLevelPrefabPath, SpeakerSkin, UIViewType, CurrentCharacterList, BeatTime), (), ())
};

} // namespace game
