// Files replaced whole: the new content goes into a temporary file beside the target, which is
// renamed over the target once it is complete and on disk, so an interrupted write leaves the
// old file as it was. Only a regular file or a missing one is ever replaced: anything else
// under the name (a folder, a device, a pipe, a socket) is refused.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vontrel {

class AtomicFile {
  public:
    // Creates the temporary file beside `path` with `mode` (less the umask). On failure ok() is
    // false and error() says why.
    explicit AtomicFile(std::string path, mode_t mode = 0666);
    // Removes the temporary file unless it was committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends bytes; false once anything has failed.
    bool write(const void* data, std::size_t size);
    // Puts the content on disk and renames it over the path; false, with the reason, when that
    // or anything before it failed.
    bool commit();

    bool ok() const { return error_.empty(); }
    // Why the path could not be written, naming it; empty while all goes well.
    const std::string& error() const { return error_; }

  private:
    void fail(std::string why);

    std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool committed_ = false;
    std::string error_;
};

// Why `path` may not be replaced (something other than a regular file is there), or nothing.
std::optional<std::string> not_replaceable(const std::string& path);

// Replaces the whole content of `path` with `bytes` through an AtomicFile; the reason when that
// fails, nothing when it is done.
std::optional<std::string> write_atomically(const std::string& path, std::string_view bytes,
                                            mode_t mode = 0666);

}  // namespace vontrel
