/*
 * Builds the duplicate-key error's message by appending the key's text to a fixed sentence.
 */
#include "foundation/dictionary/DictionaryDetail.h"

namespace foundation::dictionary_detail {

DuplicateKeyException::DuplicateKeyException(const std::string& keyText)
    : std::invalid_argument("An item with the same key has already been added. Key: " + keyText) {}

} // namespace foundation::dictionary_detail
