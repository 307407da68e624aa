#include "settings/password.h"

#include <sodium.h>

namespace settings {

namespace {

// About 13 ms per hash: quick enough for a check on every keystroke of the
// password dialog, slow enough to make guessing from a copied file costly.
constexpr unsigned long long kOpsLimit = 2;
constexpr std::size_t kMemLimit = 19456u * 1024u;

bool sodiumReady()
{
    // sodium_init is idempotent and thread-safe; the result is kept once.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

std::optional<std::string> hashPassword(std::string_view text)
{
    if (!sodiumReady())
        return std::nullopt;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, text.data(), text.size(), kOpsLimit, kMemLimit) != 0)
        return std::nullopt;
    return std::string(out);
}

bool isHashedPassword(std::string_view stored)
{
    if (!sodiumReady() || !stored.starts_with("$argon2"))
        return false;
    // needs_rehash answers -1 exactly when the string is not a well-formed hash.
    const std::string s(stored);
    return crypto_pwhash_str_needs_rehash(s.c_str(), kOpsLimit, kMemLimit) != -1;
}

bool checkPassword(std::string_view typed, std::string_view stored)
{
    if (!sodiumReady())
        return false;
    if (isHashedPassword(stored)) {
        const std::string s(stored);
        return crypto_pwhash_str_verify(s.c_str(), typed.data(), typed.size()) == 0;
    }
    return typed.size() == stored.size() &&
           (typed.empty() || sodium_memcmp(typed.data(), stored.data(), typed.size()) == 0);
}

std::optional<std::string> defaultStopPasswordStoredForm()
{
    // The installation's value, set when the program is built; never a literal here.
    return hashPassword(DEFAULT_STOP_PASSWORD_VALUE);
}

}  // namespace settings
