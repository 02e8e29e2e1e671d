// The levels (stages) of the carousel: look, characters, beat, which sound-track manager keeps the
// loops together, which stage screen opens, and the nested rows of unlock conditions.
#pragma once

#include <boost/describe.hpp>

#include <string>
#include <vector>

#include "blueprint/reader/BlueprintByRow.h"
#include "blueprint/reader/GenericBlueprintReaderByRow.h"
#include "features/conditions/IConditionRecord.h"

namespace game {

// One unlock condition of a level, read from the rows that follow the level's own row.
class LevelUnlockCondition : public features::IConditionRecord {
public:
    std::string ConditionId;
    std::string ConditionType;
    std::string ConditionParam;

    std::string GetConditionId() const override { return ConditionId; }
    void SetConditionId(std::string value) override { ConditionId = std::move(value); }
    std::string GetConditionType() const override { return ConditionType; }
    void SetConditionType(std::string value) override { ConditionType = std::move(value); }
    std::string GetConditionParam() const override { return ConditionParam; }
    void SetConditionParam(std::string value) override { ConditionParam = std::move(value); }

    BOOST_DESCRIBE_CLASS(LevelUnlockCondition, (features::IConditionRecord), (ConditionId, ConditionType, ConditionParam), (), ())
};

struct LevelRecord {
    std::string Level;
    // Asset key of the level template object.
    std::string PrefabId;
    std::string Description;
    std::string Thumb;
    std::string Background;
    std::string Foreground1;
    std::string Foreground2;
    std::string Foreground3;
    std::string SpeakerSkin;
    // Character ids in tray order.
    std::vector<std::string> Character;
    // Seconds: the fixed-beat manager's beat and the scale of the stage's loop circle.
    float BeatTime = 0;
    // "SoundTrackLoopsBaseOnFirstTrack" or "SoundTrackManagerBaseOnFixedBeatTime"; anything else
    // gives the level no manager.
    std::string SoundTrackLogicMode;
    // "GameUIView" or "GameUIViewPosition2".
    std::string UIView;
    blueprint::BlueprintByRow<LevelUnlockCondition> Conditions;
};
BOOST_DESCRIBE_STRUCT(LevelRecord, (),
                      (Level, PrefabId, Description, Thumb, Background, Foreground1, Foreground2, Foreground3, SpeakerSkin,
                       Character, BeatTime, SoundTrackLogicMode, UIView, Conditions))

class LevelBlueprint : public blueprint::GenericBlueprintReaderByRow<std::string, LevelRecord> {
    using Base = blueprint::GenericBlueprintReaderByRow<std::string, LevelRecord>;

public:
    // Reads the rows, then rejects every level whose BeatTime is not a positive, finite number of
    // seconds (such a beat never restarts a second character): those levels are left out and the
    // read fails naming each of them and the column; the other levels stay.
    platform::Task<void> DeserializeFromCsv(std::string_view rawCsv) override;

    // Every level in row order, as a new list.
    std::vector<LevelRecord> GetLevels() const;

    BOOST_DESCRIBE_CLASS(LevelBlueprint, (Base), (), (), ())
};

} // namespace game
