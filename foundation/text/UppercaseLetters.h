// Whether a code point is an upper-case letter in the Unicode sense (general category Lu): titlecase
// letters, Roman numerals and circled letters have lower-case forms but are not among them.
#pragma once

namespace foundation {

bool IsUppercaseLetter(char32_t c);

} // namespace foundation
