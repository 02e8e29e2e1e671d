/*
 * Writes a texture's raw pixels as a PNG in memory through libpng's simplified interface. The same
 * call runs twice, first to learn the size and then to fill the buffer, and either failure throws
 * with libpng's message.
 */
#include "platform/engine/ImageEncoder.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include <png.h>

namespace platform {

std::vector<uint8_t> ImageEncoder::EncodeToPNG(const Texture2D& texture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(texture.width());
    image.height = static_cast<png_uint_32>(texture.height());
    // Also decides how many bytes are read: a 2x2 RGB24 texture supplies 12, any other format 16.
    image.format = texture.format() == TextureFormat::RGB24 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    const auto& pixels = texture.GetRawTextureData();
    // The first pass only measures; the second writes into a buffer of that size.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error(std::string("The texture cannot be encoded as PNG: ") + image.message);
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error(std::string("The texture cannot be encoded as PNG: ") + image.message);
    // The second call stores the number of bytes really written in size.
    bytes.resize(size);
    return bytes;
}

} // namespace platform
