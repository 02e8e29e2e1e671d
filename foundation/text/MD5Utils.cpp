/*
 * Computes a file's MD5 digest as hexadecimal text. DigestOf does the work and throws on any
 * failure; GetMD5HashFromFile turns that exception into a console entry and empty text, and
 * HashMatches takes empty text as no match.
 */
#include "foundation/text/MD5Utils.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "platform/core/Console.h"

namespace foundation {
namespace {

// Deleters that let unique_ptr close the file and free the digest context on every exit, including
// the throws. unique_ptr does not call them for a null pointer.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
struct DigestFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

std::string DigestOf(const std::string& fileName) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
    if (!file) throw std::system_error(errno, std::generic_category(), "Could not open file '" + fileName + "'");
    std::unique_ptr<EVP_MD_CTX, DigestFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1)
        throw std::runtime_error("Could not start an MD5 digest");
    // Reading in 64 KiB blocks keeps memory use independent of the file's size.
    unsigned char buffer[64 * 1024];
    for (;;) {
        size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        if (n > 0 && EVP_DigestUpdate(ctx.get(), buffer, n) != 1) throw std::runtime_error("MD5 digest failed");
        // A short read means either the end of the file or an error, and only ferror tells which.
        // A file of exactly 65536 bytes needs a second read, which returns 0 and ends the loop.
        if (n < sizeof buffer) {
            // A directory opens fine here and fails on the first read.
            if (std::ferror(file.get()))
                throw std::system_error(errno, std::generic_category(), "Could not read file '" + fileName + "'");
            break;
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) throw std::runtime_error("MD5 digest failed");
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    // Two digits per byte: the 16 bytes of an MD5 digest become 32 characters.
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High four bits first, so the byte 0x3F is written as "3F".
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0x0F];
    }
    return text;
}

} // namespace

std::string MD5Utils::GetMD5HashFromFile(const std::string& fileName) {
    try {
        return DigestOf(fileName);
    } catch (const std::exception& e) {
        platform::Console::Exception(e);
        return {};
    }
}

bool MD5Utils::HashMatches(const std::string& fileName, std::string_view hash) {
    std::string digest = GetMD5HashFromFile(fileName);
    return !digest.empty() && digest == hash;
}

} // namespace foundation
