// Text files as the engine reads them: a leading byte-order mark picks the encoding (UTF-8,
// UTF-16 or UTF-32, either byte order) and is not part of the text; without one the bytes are
// taken as UTF-8. Packaged resources and archive entries both go through here.
#pragma once

#include <string>

namespace platform {

// The text of `bytes` as UTF-8. A UTF-8 text is returned in the same buffer, its mark cut off.
std::string DecodeText(std::string bytes);

} // namespace platform
