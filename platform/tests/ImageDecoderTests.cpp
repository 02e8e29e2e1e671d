// Decoding downloaded pictures: PNG and JPEG into RGBA textures, refusing what is malformed or
// declares a size over the limits before taking its pixel memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/engine/ImageDecoder.h"
#include "platform/tests/TestPictures.h"

namespace {

using platform::ImageDecodeError;
using platform::ImageDecoder;
using picturetest::EncodePng;
using picturetest::PngHeaderOnly;

// Builds a flat grey JPEG in memory with libjpeg, so the tests need no picture files.
std::string EncodeJpeg(int width, int height) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, the library allocates one and enlarges it as needed. Pointer and size
    // are final only after jpeg_finish_compress, and the caller frees the memory.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3, 200);
    // Each write advances next_scanline, so the same row is sent until the height is reached.
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

TEST(ImageDecoder, DecodesPngAndJpegIntoRgba) {
    std::string png = EncodePng(3, 2);
    auto texture = ImageDecoder::Decode(png);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->GetRawTextureData().size(), 3u * 2 * 4);
    // Byte 5 is the green of the second pixel. PNG loses nothing, so the value must match exactly.
    EXPECT_EQ(texture->GetRawTextureData()[5], static_cast<uint8_t>(5 * 37));

    auto jpeg = ImageDecoder::Decode(EncodeJpeg(17, 9));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width(), 17);
    EXPECT_EQ(jpeg->height(), 9);
    // JPEG is lossy, so about five levels of 255 are allowed; it has no alpha, which must come out
    // as 1.
    EXPECT_NEAR(jpeg->GetPixel(4, 4).r, 200 / 255.0f, 0.02f);
    EXPECT_FLOAT_EQ(jpeg->GetPixel(4, 4).a, 1.0f);
}

TEST(ImageDecoder, RefusesMalformedTruncatedAndOversizedPictures) {
    std::string png = EncodePng(8, 8);
    std::string jpeg = EncodeJpeg(16, 16);
    // message is a part of the expected error text, so a picture refused for the wrong reason
    // fails too. The 9000 x 1 row has few pixels and tests the side length alone.
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    std::vector<Case> cases = {
        {"text", "hello, not a picture", "neither a PNG nor a JPEG"},
        {"empty", "", "neither a PNG nor a JPEG"},
        {"truncated png", png.substr(0, png.size() / 2), "PNG"},
        {"truncated jpeg", jpeg.substr(0, 40), "JPEG"},
        {"huge png", PngHeaderOnly(100000, 100000), "exceeds the limit"},
        {"wide png", PngHeaderOnly(9000, 1), "exceeds the limit"},
    };
    for (auto& c : cases) {
        try {
            ImageDecoder::Decode(c.bytes);
            ADD_FAILURE() << c.name << " was decoded";
        } catch (const ImageDecodeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
    // Limits of the caller's choosing.
    EXPECT_THROW(ImageDecoder::Decode(jpeg, platform::ImageLimits{8, 64}), ImageDecodeError);
    // The sides fit within 64, but 8 x 8 is 64 pixels, one over the limit of 63.
    EXPECT_THROW(ImageDecoder::Decode(png, platform::ImageLimits{64, 63}), ImageDecodeError);
}

} // namespace
