/*
 * Each table takes two registrations: the record type, marked with its key column, and the reader
 * type, marked with its table name.
 */
#include "game/blueprints/RegisterBlueprints.h"

#include "blueprint/reader/Attributes.h"
#include "blueprint/reader/RegisterBlueprintType.h"
#include "game/blueprints/CharacterBlueprint.h"
#include "game/blueprints/LevelBlueprint.h"

namespace game {

void RegisterBlueprints(platform::TypeRegistry& registry) {
    using blueprint::BlueprintReaderAttribute;
    using blueprint::BlueprintScope;
    using blueprint::CsvHeaderKeyAttribute;
    using blueprint::RegisterBlueprintType;
    // The string repeats the name of the record's field; the compiler does not check that they
    // agree.
    RegisterBlueprintType<CharacterRecord>(registry).Attr(CsvHeaderKeyAttribute("CharacterId"));
    RegisterBlueprintType<CharacterBlueprint>(registry).Attr(BlueprintReaderAttribute("Character", true, BlueprintScope::Both));
    // No key column is marked here, as these rows are nested in a level's Conditions.
    RegisterBlueprintType<LevelUnlockCondition>(registry);
    RegisterBlueprintType<LevelRecord>(registry).Attr(CsvHeaderKeyAttribute("Level"));
    RegisterBlueprintType<LevelBlueprint>(registry).Attr(BlueprintReaderAttribute("Level", true, BlueprintScope::Both));
}

} // namespace game
