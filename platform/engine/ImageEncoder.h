// Encodes textures as PNG pictures (the bytes a screenshot or a capture is saved as): RGB for a
// texture without alpha, RGBA otherwise, rows from the top as the texture holds them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Texture2D.h"

namespace platform {

class ImageEncoder {
public:
    // Throws std::runtime_error when the encoder fails.
    static std::vector<uint8_t> EncodeToPNG(const Texture2D& texture);
};

} // namespace platform
