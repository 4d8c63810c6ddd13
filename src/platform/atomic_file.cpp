/*
 * Construction, write and commit form a one-way sequence that shares a descriptor, a temporary
 * name and an error text. The first failure fills the error text, and from then on write and
 * commit refuse to act. Whatever stage is reached, the destructor closes an open descriptor and
 * unlinks a temporary file that was not renamed.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include "view/i18n.h"

namespace vontrel {

namespace {

std::string errno_text(int err) {
    return std::generic_category().message(err);
}

}  // namespace

std::optional<std::string> not_replaceable(const std::string& path) {
    struct stat st {};
    // A failed stat counts as replaceable, so a missing file passes; other causes are left for
    // open or rename to report.
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
    if (S_ISDIR(st.st_mode)) return i18n::console()("file_folder", {{"path", path}});
    return i18n::console()("file_not_regular", {{"path", path}});
}

AtomicFile::AtomicFile(std::string path, mode_t mode) : path_(std::move(path)) {
    if (path_.empty()) {
        fail(i18n::console()("file_no_name"));
        return;
    }
    if (auto why = not_replaceable(path_)) {
        fail(std::move(*why));
        return;
    }
    // A name no one else uses: the process and a serial number, made exclusively.
    static std::atomic<unsigned> serial{0};
    // With path "a.cfg", process 412 and serial 0 the name is "a.cfg.412-0.tmp"; if that exists,
    // the next try uses serial 1. Any error but EEXIST ends the loop at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_ = path_ + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int err = errno;
        // Emptied so that the destructor cannot unlink a file this object did not create.
        temp_.clear();
        fail(i18n::console()("file_not_created", {{"path", path_}, {"error", errno_text(err)}}));
    }
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFile::fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
}

bool AtomicFile::write(const void* data, std::size_t size) {
    if (!ok() || committed_) return false;
    const auto* p = static_cast<const unsigned char*>(data);
    // The system may take fewer bytes than asked: if 4 of 10 go out, the next pass sends the
    // remaining 6.
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            const int err = errno;
            if (err == EINTR) continue;
            fail(
                i18n::console()("file_not_written", {{"path", path_}, {"error", errno_text(err)}}));
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::commit() {
    if (!ok() || committed_) return false;
    int err = 0;
    // The data must be on disk before the rename makes it the file.
    if (::fsync(fd_) != 0) err = errno;
    if (::close(fd_) != 0 && err == 0) err = errno;
    // Keeps the destructor from closing the same number again, which another open may have
    // received meanwhile.
    fd_ = -1;
    // Looked at again just before the rename: the path may have changed since the start.
    if (err == 0) {
        if (auto why = not_replaceable(path_)) {
            fail(std::move(*why));
            return false;
        }
        if (std::rename(temp_.c_str(), path_.c_str()) != 0) err = errno;
    }
    if (err != 0) {
        fail(i18n::console()("file_not_written", {{"path", path_}, {"error", errno_text(err)}}));
        return false;
    }
    committed_ = true;
    return true;
}

std::optional<std::string> write_atomically(const std::string& path, std::string_view bytes,
                                            mode_t mode) {
    AtomicFile file(path, mode);
    if (file.write(bytes.data(), bytes.size()) && file.commit()) return std::nullopt;
    // The object is fresh and committed once, so a false result above means the error text is set.
    return file.error();
}

}  // namespace vontrel
