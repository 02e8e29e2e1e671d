// Pictures made in memory for the tests of what decodes downloaded ones.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace picturetest {

// An RGBA PNG whose byte i of the pixels is i * 37 (mod 256). Throws when the encoder fails, so a
// test never goes on with an empty or half-written picture.
inline std::string EncodePng(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr) || size == 0)
        throw std::runtime_error("cannot size a " + std::to_string(width) + "x" + std::to_string(height) + " PNG");
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot write a " + std::to_string(width) + "x" + std::to_string(height) + " PNG");
    out.resize(size);
    return out;
}

// A PNG whose header declares `width` x `height`, followed by nothing of substance.
inline std::string PngHeaderOnly(uint32_t width, uint32_t height) {
    std::string png = EncodePng(1, 1);
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    };
    put(16, width);
    put(20, height);
    // The header's checksum over "IHDR" and its 13 bytes.
    put(29, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)));
    return png;
}

} // namespace picturetest
