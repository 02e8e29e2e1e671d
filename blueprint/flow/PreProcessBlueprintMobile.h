// Names the table archive that older builds packaged with the application and copied to the
// device before the first load. Still bound at start; nothing copies that archive any more.
#pragma once

namespace blueprint {

class PreProcessBlueprintMobile {
public:
    static constexpr const char* FileName = "Blueprints_v1.0.zip";
};

} // namespace blueprint
