/*
 * Follows the sound settings through a first run, a save and a second load, using a temporary
 * folder as the data folder. Loading with nothing stored gives an object with default values;
 * saving writes it as JSON under one preference key. The types have to be registered and the data
 * folder set before the store is used.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/RegisterTypes.h"
#include "foundation/log/LogService.h"
#include "foundation/models/PlayerState.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "platform/engine/PlayerPrefs.h"

using foundation::SoundSetting;

TEST(SoundSetting, FirstRunDefaultsAndStoredValuesReadBack) {
    foundation::RegisterTypes(platform::TypeRegistry::Instance());
    std::string pattern = (std::filesystem::temp_directory_path() / "sound-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so from here on the string is the real folder
    // path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    platform::PlayerPrefs::SetDataFolder(pattern);

    auto log = std::make_shared<foundation::LogService>();
    {
        foundation::HandleLocalUserDataServices store(log);
        auto fresh = store.Load<SoundSetting>().Result();
        ASSERT_NE(fresh, nullptr);
        EXPECT_TRUE(fresh->MasterVolume.Value());
        EXPECT_FALSE(fresh->MuteMusic.Value());
        EXPECT_FALSE(fresh->MuteSound.Value());
        EXPECT_FLOAT_EQ(fresh->MusicValue.Value(), 1.0f);
        EXPECT_FLOAT_EQ(fresh->SoundValue.Value(), 1.0f);
        fresh->MusicValue.SetValue(0.25f);
        fresh->MuteSound.SetValue(true);
        store.SaveAll().Result();
        // The whole text is compared, so the order of the members and the way numbers are written
        // are checked too.
        EXPECT_EQ(platform::PlayerPrefs::GetString("LD-SoundSetting"),
                  R"({"MasterVolume":true,"MusicValue":0.25,"MuteMusic":false,"MuteSound":true,"SoundValue":1.0})");
    }
    {
        // A new store, so the values come from the preferences and not from the object changed
        // above.
        foundation::HandleLocalUserDataServices store(log);
        auto loaded = store.Load<SoundSetting>().Result();
        EXPECT_FLOAT_EQ(loaded->MusicValue.Value(), 0.25f);
        EXPECT_TRUE(loaded->MuteSound.Value());
    }
    // The preferences are closed before their folder is deleted.
    platform::PlayerPrefs::Close();
    std::filesystem::remove_all(pattern);

    foundation::PlayerState state;
    ASSERT_NE(state.PlayerData(), nullptr);
    EXPECT_TRUE(state.PlayerData()->Email.empty());
}
