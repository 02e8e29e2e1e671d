// Reading the rows of one large text in parts at once: the text is cut into parts at line starts,
// each part is read on a pool thread or on the calling thread, and the caller takes the parts in
// text order. ParallelRows::Options says when a text is large enough.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace blueprint {

class ParallelRows {
public:
    struct Options {
        // Texts shorter than this are read row by row on the calling thread.
        size_t minTextBytes = size_t(1) << 20;
        // About this much text per part.
        size_t partBytes = size_t(256) << 10;
        // The threads reading at once, the caller's included; 0 is one per core.
        int maxThreads = 0;
    };
    // The process-wide options (tests change them and put them back).
    static Options& Settings();
    // Whether a text of `bytes` is read in parts.
    static bool ReadsInParts(size_t bytes);

    // Where the parts of text[from, end) begin: `from`, then the line starts nearest after even
    // steps of about Settings().partBytes. The starts may be wrong (a line break inside a quoted
    // cell); the readers of the parts find that out.
    static std::vector<size_t> PartStarts(std::string_view text, size_t from);

    // Runs read(i) for every part i in [0, parts) on up to Settings().maxThreads threads (the
    // caller's among them: it never only waits on work that no thread has taken), and take(i) on
    // the calling thread in order, each once read(i) has returned. `read` must not throw. When
    // take(i) returns false, or throws, parts not yet started are not read, and Run returns (or
    // throws) once no read is running. The `side` jobs (which must not throw either) are taken by
    // the other threads before the parts; all of them have run when Run returns.
    static void Run(size_t parts, const std::function<void(size_t)>& read, const std::function<bool(size_t)>& take,
                    const std::vector<std::function<void()>>& side = {});
};

} // namespace blueprint
