/*
 * Makes, stores and uses the server's secrets through libsodium, which has to be started before
 * anything here draws random bytes or makes keys. A secret that is missing is created with an
 * exclusive open, and one that exists is read back under strict checks of type, mode and size.
 * Signatures, hashes and public keys leave as hex text, while the key files and the members in
 * memory hold raw bytes.
 */
#include "server/keys.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vontrel::server {

namespace {

std::string system_error(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// The whole of a small file, refused when others than its owner may read it (for a secret) or
// when it is not `size` bytes.
std::string read_exact(const std::string& path, std::size_t size, bool secret) {
    // O_NOFOLLOW makes the open fail when the path itself is a symbolic link, and O_CLOEXEC keeps
    // the descriptor out of programs this process executes.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) throw KeyError(system_error("cannot open", path));
    struct stat st {};
    // Asked of the open descriptor and not of the path, so the file tested is the file read, even
    // if the path is replaced meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        throw KeyError(path + " is not a regular file");
    }
    // 077 covers every group and other bit: 0640 leaves 040 and is refused, 0600 leaves 0.
    if (secret && (st.st_mode & 077) != 0) {
        close(fd);
        throw KeyError(path + " may be read by others than its owner (chmod 600 it)");
    }
    // One byte more than wanted, so that a longer file shows: for a size of 32, a file of 40 bytes
    // gives 33 and fails the comparison below.
    std::string bytes(size + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // The end of the file and a read error both stop the loop; the count then decides.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (got != size) throw KeyError(path + " is not " + std::to_string(size) + " bytes long");
    bytes.resize(size);
    return bytes;
}

// Writes a new file with `mode`, refusing to replace one; false when it already exists.
bool write_new(const std::string& path, std::string_view bytes, mode_t mode) {
    // O_EXCL makes the test for an existing file and its creation one step, so of two processes
    // starting together one creates the file and the other gets false.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        throw KeyError(system_error("cannot create", path));
    }
    // The mode may have been narrowed by the umask, never widened; 0600 stays 0600.
    std::size_t put = 0;
    while (put < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + put, bytes.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            // A half-written key left behind would count as existing at the next start and be
            // refused for its size.
            unlink(path.c_str());
            throw KeyError(system_error("cannot write", path));
        }
        put += static_cast<std::size_t>(n);
    }
    if (fsync(fd) != 0 || close(fd) != 0) throw KeyError(system_error("cannot write", path));
    return true;
}

// lstat does not follow links, so even a dangling link counts as existing; read_exact then refuses
// to open it.
bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// Empty for an odd length or any character that is not hex, which verify then refuses by size.
std::string unhex(std::string_view text) {
    std::string bytes(text.size() / 2, '\0');
    std::size_t len = 0;
    if (text.size() % 2 != 0 ||
        sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                       text.size(), nullptr, &len, nullptr) != 0)
        return {};
    bytes.resize(len);
    return bytes;
}

}  // namespace

void start_crypto() {
    // sodium_init returns 1 when it has already run, so only a negative result is a failure.
    if (sodium_init() < 0) throw KeyError("libsodium could not start");
}

std::string hex(std::string_view bytes) {
    // sodium_bin2hex also writes a closing NUL: 32 bytes need room for 65 characters, and the last
    // is dropped again below.
    std::string text(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                   bytes.size());
    text.pop_back();
    return text;
}

std::string keep_secret(const std::string& path, std::size_t size) {
    if (!exists(path)) {
        std::string bytes(size, '\0');
        randombytes_buf(bytes.data(), bytes.size());
        // False means another process made the file in between: the bytes drawn here are dropped
        // and that file's are read instead.
        if (write_new(path, bytes, 0600)) return bytes;
    }
    return read_exact(path, size, true);
}

Signer::Signer(const std::string& folder) {
    const std::string secret_path = folder + "/daily-key", public_path = secret_path + ".pub";
    if (!exists(secret_path)) {
        unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(pk, sk);
        const std::string_view secret(reinterpret_cast<const char*>(sk), sizeof sk);
        const std::string_view pub(reinterpret_cast<const char*>(pk), sizeof pk);
        // The public half first: a secret key is never left without it.
        if (!exists(public_path)) write_new(public_path, pub, 0644);
        write_new(secret_path, secret, 0600);
        sodium_memzero(sk, sizeof sk);
    }
    // Read back even when just written, so a first start passes the same checks as later ones.
    secret_ = read_exact(secret_path, crypto_sign_SECRETKEYBYTES, true);
    public_ = read_exact(public_path, crypto_sign_PUBLICKEYBYTES, false);
    // The secret key holds its public half: the two files must belong together.
    if (public_ != secret_.substr(crypto_sign_SECRETKEYBYTES - crypto_sign_PUBLICKEYBYTES))
        throw KeyError(public_path + " is not the public half of " + secret_path);
}

std::string Signer::sign(std::string_view message) const {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                         message.size(), reinterpret_cast<const unsigned char*>(secret_.data()));
    return hex(std::string_view(reinterpret_cast<const char*>(sig), sizeof sig));
}

bool Signer::verify(std::string_view message, std::string_view signature, std::string_view key) {
    const std::string sig = unhex(signature), pk = unhex(key);
    // libsodium reads a fixed number of bytes from both pointers, 64 and 32, so shorter input must
    // not reach it.
    if (sig.size() != crypto_sign_BYTES || pk.size() != crypto_sign_PUBLICKEYBYTES) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.data()),
                                       reinterpret_cast<const unsigned char*>(message.data()),
                                       message.size(),
                                       reinterpret_cast<const unsigned char*>(pk.data())) == 0;
}

std::string new_token() {
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    // This length includes the closing NUL: 32 bytes make 43 characters and a size of 44, cut back
    // to 43 below.
    const std::size_t size =
        sodium_base64_encoded_len(sizeof raw, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    std::string text(size, '\0');
    sodium_bin2base64(text.data(), text.size(), raw, sizeof raw,
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string token_hash(std::string_view token) {
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    return hex(std::string_view(reinterpret_cast<const char*>(out), sizeof out));
}

AddressHasher::AddressHasher(const std::string& folder)
    : key_(keep_secret(folder + "/address-key", crypto_generichash_KEYBYTES)) {}

// The same address gives the same 32 hex digits for as long as the key file is kept; a new key
// changes them all.
std::string AddressHasher::operator()(std::string_view address) const {
    unsigned char out[16];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(address.data()),
                       address.size(), reinterpret_cast<const unsigned char*>(key_.data()),
                       key_.size());
    return hex(std::string_view(reinterpret_cast<const char*>(out), sizeof out));
}

}  // namespace vontrel::server
