/*
 * Raises the index error shared by list reads, always naming the parameter "index".
 */
#include "foundation/utility/Exceptions.h"

namespace foundation {

void ThrowListIndexOutOfRange() {
    throw ArgumentOutOfRangeException(
        "index", "Index was out of range. Must be non-negative and less than the size of the collection.");
}

} // namespace foundation
