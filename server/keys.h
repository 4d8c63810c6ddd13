// Secrets the server keeps in its data folder, and what it makes with them: the Ed25519 key
// pair that signs each day, the players' tokens (of which only a hash is stored) and the key
// that turns client addresses into hashes before anything is stored about them.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vontrel::server {

struct KeyError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Starts libsodium; throws KeyError when it cannot.
void start_crypto();

// Lower-case hex of bytes.
std::string hex(std::string_view bytes);

class Signer {
  public:
    // The key pair kept in `folder`: "daily-key" (the secret key, mode 0600) and
    // "daily-key.pub"; made on the first start. Throws KeyError when the files are unreadable,
    // of the wrong size, or the secret key can be read by others than its owner.
    explicit Signer(const std::string& folder);
    // The detached Ed25519 signature of `message`, in hex.
    std::string sign(std::string_view message) const;
    // The public key, in hex.
    std::string public_key() const { return hex(public_); }
    // Whether `signature` (hex) signs `message` under the public key `key` (hex).
    static bool verify(std::string_view message, std::string_view signature, std::string_view key);

  private:
    std::string secret_, public_;
};

// A new secret token for a player: 32 random bytes, base64url without padding.
std::string new_token();
// What is stored of a token: its BLAKE2b-256, in hex. Tokens are random and long, so no salt.
std::string token_hash(std::string_view token);

// A keyed hash of client addresses, so that limits per address work without storing them.
class AddressHasher {
  public:
    // The key kept in `folder` as "address-key" (mode 0600), made on the first start.
    explicit AddressHasher(const std::string& folder);
    std::string operator()(std::string_view address) const;

  private:
    std::string key_;
};

// The random bytes of a new secret of `size` bytes kept at `path` with mode 0600, made when
// missing; throws KeyError when it cannot be made or read, is of another size, or others than
// its owner may read it.
std::string keep_secret(const std::string& path, std::size_t size);

}  // namespace vontrel::server
