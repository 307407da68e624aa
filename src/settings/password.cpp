#include "settings/password.h"

#include <sodium.h>
#include <sys/mman.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <system_error>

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

struct HashCost {
    std::uint64_t memoryKiB = 0;
    std::uint64_t passes = 0;
};

// Reads the number after name= at the front of text, and the separator after it.
std::optional<std::uint64_t> field(std::string_view& text, std::string_view name, char separator)
{
    if (!text.starts_with(name) || text.size() <= name.size() || text[name.size()] != '=')
        return std::nullopt;
    text.remove_prefix(name.size() + 1);
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data() + text.size() || *end != separator)
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    return value;
}

// m (KiB) and t of "$argon2id$v=19$m=...,t=...,p=...$salt$hash" (or argon2i).
std::optional<HashCost> costOf(std::string_view stored)
{
    for (const std::string_view scheme : {"$argon2id$", "$argon2i$"})
        if (stored.starts_with(scheme))
            stored.remove_prefix(scheme.size());
    if (stored.starts_with("v=") && !field(stored, "v", '$'))
        return std::nullopt;
    const auto m = field(stored, "m", ',');
    const auto t = m ? field(stored, "t", ',') : std::nullopt;
    if (!m || !t)
        return std::nullopt;
    return HashCost{*m, *t};
}

// Whether the process can map this much memory now, as Argon2 maps its
// blocks; released at once.
bool canMap(std::uint64_t bytes)
{
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
    ::munmap(p, bytes);
    return true;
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

CheckCost checkCost(std::string_view stored)
{
    if (!isHashedPassword(stored))
        return CheckCost::Ours;
    const std::optional<HashCost> cost = costOf(stored);
    if (!cost || cost->memoryKiB > kMaxCheckMemory / 1024)
        return CheckCost::Refused;
    if (cost->memoryKiB > kMemLimit / 1024 || cost->passes > kOpsLimit)
        return CheckCost::Higher;
    return CheckCost::Ours;
}

bool checkPassword(std::string_view typed, std::string_view stored)
{
    return matchPassword(typed, stored) == PasswordMatch::Matches;
}

PasswordMatch matchPassword(std::string_view typed, std::string_view stored)
{
    if (!sodiumReady() || checkCost(stored) == CheckCost::Refused)
        return PasswordMatch::Differs;
    if (isHashedPassword(stored)) {
        const std::string s(stored);
        errno = 0;
        if (crypto_pwhash_str_verify(s.c_str(), typed.data(), typed.size()) == 0)
            return PasswordMatch::Matches;
        // -1 both for a text that does not match and for a check whose memory
        // could not be had. Newer libsodium leaves ENOMEM for the latter;
        // 1.0.18 (Debian 12) reports it as a mismatch (EINVAL), so the memory
        // the check takes is asked for once more.
        if (errno == ENOMEM)
            return PasswordMatch::NoMemory;
        const std::optional<HashCost> cost = costOf(stored);
        return cost && !canMap(cost->memoryKiB * 1024) ? PasswordMatch::NoMemory : PasswordMatch::Differs;
    }
    const bool equal = typed.size() == stored.size() &&
                       (typed.empty() || sodium_memcmp(typed.data(), stored.data(), typed.size()) == 0);
    return equal ? PasswordMatch::Matches : PasswordMatch::Differs;
}

std::optional<std::string> defaultStopPasswordStoredForm()
{
    // The installation's value, set when the program is built; never a literal here.
    return hashPassword(DEFAULT_STOP_PASSWORD_VALUE);
}

}  // namespace settings
