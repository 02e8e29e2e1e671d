// MD5 digest of a file as 32 upper-case hexadecimal digits, used to tell whether a downloaded
// archive on the device is the one the server announces.
#pragma once

#include <string>
#include <string_view>

namespace foundation {

class MD5Utils {
public:
    // The digest of the whole file, or empty text when it cannot be read (the error goes to the
    // console as an exception entry).
    static std::string GetMD5HashFromFile(const std::string& fileName);

    // Whether the file's digest is exactly `hash` (letter case counts). An unreadable file never
    // matches, not even an empty `hash`.
    static bool HashMatches(const std::string& fileName, std::string_view hash);
};

} // namespace foundation
