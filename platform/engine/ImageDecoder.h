// Decodes PNG and JPEG pictures (from untrusted sources: downloads) into textures. The size a
// picture declares is checked against the limits before any pixel memory is taken; anything
// malformed, truncated or too large is refused with ImageDecodeError and nothing is kept.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "platform/engine/Texture2D.h"

namespace platform {

class ImageDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ImageLimits {
    int maxSide = 8192;
    int64_t maxPixels = int64_t{4096} * 4096;
};

class ImageDecoder {
public:
    // PNG or JPEG, told apart by their signatures; any other content is refused.
    static std::shared_ptr<Texture2D> Decode(std::string_view bytes, ImageLimits limits = {});
};

} // namespace platform
