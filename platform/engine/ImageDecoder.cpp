/*
 * Turns PNG or JPEG bytes into an RGBA texture with four bytes a pixel. Decode picks the library
 * by the leading bytes, and both paths check the declared size before they allocate pixels.
 * libpng's simplified interface reports failure by return value, while libjpeg reports it through
 * callbacks that must not return, so the JPEG path jumps back with longjmp and turns the failure
 * into an exception one level up, in DecodeJpeg.
 */
#include "platform/engine/ImageDecoder.h"

// libjpeg's header needs the standard declarations first.
#include <cstddef>
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace platform {
namespace {

// Takes 64-bit sides so that the product cannot wrap. With the default limits 4096x4096 just
// passes, while 8192x8192 passes the side check but fails on 67,108,864 pixels against 16,777,216.
void CheckSize(int64_t width, int64_t height, const ImageLimits& limits) {
    if (width <= 0 || height <= 0) throw ImageDecodeError("The picture declares no size");
    if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels)
        throw ImageDecodeError("The picture's size " + std::to_string(width) + "x" + std::to_string(height) +
                               " exceeds the limit");
}

std::shared_ptr<Texture2D> DecodePng(std::string_view bytes, const ImageLimits& limits) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw ImageDecodeError(std::string("The PNG picture cannot be read: ") + image.message);
    // Frees libpng's read state on every way out, including the throw from CheckSize between the
    // begin and finish calls.
    struct Release {
        png_image* image;
        ~Release() { png_image_free(image); }
    } release{&image};
    CheckSize(image.width, image.height, limits);
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from it; libpng converts
    // grey, palette and RGB pictures to this layout.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        throw ImageDecodeError(std::string("The PNG picture cannot be decoded: ") + image.message);
    return std::make_shared<Texture2D>(static_cast<int>(image.width), static_cast<int>(image.height), std::move(pixels));
}

// The manager must stay the first member: libjpeg hands back a pointer to it, and the callbacks
// cast that to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. It must not return, so it keeps the
// message and jumps to the setjmp in DecodeJpegInto.
void OnJpegError(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Drops warnings and trace messages, which libjpeg would otherwise print to stderr.
void OnJpegMessage(j_common_ptr, int) {}

// Progressive pictures with endless scans take unbounded time; real ones have a few dozen at most.
constexpr int MaxJpegScans = 256;

// libjpeg calls this repeatedly while it works, also while it takes in the scans of a progressive
// picture; scan 257 is the first one refused.
void OnJpegProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > MaxJpegScans) {
        auto* error = reinterpret_cast<JpegError*>(info->err);
        std::snprintf(error->message, sizeof error->message, "too many scans");
        std::longjmp(error->jump, 1);
    }
}

// Kept free of objects with destructors between setjmp and longjmp: the buffers live in the caller.
bool DecodeJpegInto(std::string_view bytes, const ImageLimits& limits, std::vector<uint8_t>& pixels, int& width,
                    int& height, std::string& failure) {
    jpeg_decompress_struct info;
    JpegError error;
    jpeg_progress_mgr progress;
    // The error manager has to be in place before jpeg_create_decompress, which can already report
    // errors through it.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = &OnJpegError;
    error.manager.emit_message = &OnJpegMessage;
    error.message[0] = '\0';
    // Reached a second time, with a nonzero value, when a callback jumps; everything that can
    // raise a libjpeg error therefore comes after it.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        failure = std::string("The JPEG picture cannot be decoded: ") + error.message;
        return false;
    }
    jpeg_create_decompress(&info);
    // Set after the create call, which clears the struct apart from the error manager and client
    // data.
    progress.progress_monitor = &OnJpegProgress;
    info.progress = &progress;
    // A ceiling of 256 MiB for libjpeg's own working memory; the pixel vector is not part of it.
    info.mem->max_memory_to_use = 256L * 1024 * 1024;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    int64_t w = info.image_width, h = info.image_height;
    // The same test as CheckSize, but reported by return value, since info has to be destroyed
    // first.
    if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide || w * h > limits.maxPixels) {
        jpeg_destroy_decompress(&info);
        failure = "The picture's size " + std::to_string(w) + "x" + std::to_string(h) + " exceeds the limit";
        return false;
    }
    // Must follow jpeg_read_header, which sets a default output format. This libjpeg-turbo format
    // writes an opaque alpha byte after each colour.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    while (info.output_scanline < info.output_height) {
        // Rows are packed without padding: at width 100, row 2 starts at byte 800.
        JSAMPROW row = pixels.data() + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(width) * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Owns the buffers that have destructors, so a longjmp inside DecodeJpegInto does not skip them,
// and throws only after that call has returned.
std::shared_ptr<Texture2D> DecodeJpeg(std::string_view bytes, const ImageLimits& limits) {
    std::vector<uint8_t> pixels;
    std::string failure;
    int width = 0, height = 0;
    // Reserved up front so that the failure text never allocates across a longjmp.
    failure.reserve(JMSG_LENGTH_MAX + 64);
    if (!DecodeJpegInto(bytes, limits, pixels, width, height, failure)) throw ImageDecodeError(failure);
    return std::make_shared<Texture2D>(width, height, std::move(pixels));
}

} // namespace

// The length is tested before the bytes are compared, so empty or very short content falls through
// to the refusal.
std::shared_ptr<Texture2D> ImageDecoder::Decode(std::string_view bytes, ImageLimits limits) {
    static constexpr unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), PngSignature, 8) == 0) return DecodePng(bytes, limits);
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8 &&
        static_cast<unsigned char>(bytes[2]) == 0xFF)
        return DecodeJpeg(bytes, limits);
    throw ImageDecodeError("The content is neither a PNG nor a JPEG picture");
}

} // namespace platform
