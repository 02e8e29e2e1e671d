// The characters that can sing: one row per character with its skin, tray icon, singing
// animation, sound clip and whether it starts locked. Keyed by CharacterId.
#pragma once

#include <boost/describe.hpp>

#include <string>

#include "blueprint/reader/GenericBlueprintReaderByRow.h"

namespace game {

struct CharacterRecord {
    std::string CharacterId;
    // Skin of the slot skeleton worn while the character stands on a slot.
    std::string AssetPath;
    std::string ButtonIconPath;
    // Looping animation of track 0 while the character sings.
    std::string AnimationName;
    // Asset key of the sound clip; the clip carries the same name.
    std::string CharacterSoundPath;
    // A locked character is unlocked by a rewarded ad; unlocked by default is !Lock.
    bool Lock = false;
};
BOOST_DESCRIBE_STRUCT(CharacterRecord, (), (CharacterId, AssetPath, ButtonIconPath, AnimationName, CharacterSoundPath, Lock))

class CharacterBlueprint : public blueprint::GenericBlueprintReaderByRow<std::string, CharacterRecord> {
    using Base = blueprint::GenericBlueprintReaderByRow<std::string, CharacterRecord>;
    BOOST_DESCRIBE_CLASS(CharacterBlueprint, (Base), (), (), ())
};

} // namespace game
