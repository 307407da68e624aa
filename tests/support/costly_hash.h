#pragma once
// A stored password whose check costs more than the program's own hashes: an
// Argon2id hash with twice their memory and eight passes (some eight of our
// checks, a tenth of a second or more).

#include <sodium.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace testsupport {

inline std::string costlyHash(std::string_view text)
{
    char out[crypto_pwhash_STRBYTES];
    if (sodium_init() < 0 ||
        crypto_pwhash_str(out, text.data(), text.size(), 8, std::size_t{2} * 19456 * 1024) != 0)
        throw std::runtime_error("cannot hash");
    return out;
}

}  // namespace testsupport
