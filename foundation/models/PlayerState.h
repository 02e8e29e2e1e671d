// A player profile record and its holder; bound in the container, never stored.
#pragma once

#include <memory>
#include <string>

#include <boost/describe.hpp>

namespace platform {
class Texture2D;
}

namespace foundation {

class PlayerData {
public:
    std::string Email;
    std::string Name;
    std::string Avatar;
    std::shared_ptr<platform::Texture2D> AvatarTexture;

    BOOST_DESCRIBE_CLASS(PlayerData, (), (Email, Name, Avatar), (), ())
};

class PlayerState {
public:
    const std::shared_ptr<foundation::PlayerData>& PlayerData() const { return playerData_; }

private:
    std::shared_ptr<foundation::PlayerData> playerData_ = std::make_shared<foundation::PlayerData>();
};

} // namespace foundation
