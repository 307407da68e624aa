#pragma once
// The stored form of the stop password: a salted Argon2id hash in libsodium's
// string form ("$argon2id$v=19$m=19456,t=2,p=1$salt$hash", 97 characters),
// which carries scheme, parameters and salt and fits one settings value. The
// password itself is never stored, logged or shown by this program.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// The stored form of text; nullopt when hashing fails (out of memory).
std::optional<std::string> hashPassword(std::string_view text);

// Does a typed text match the stored PASSWORD value? A hashed value is checked
// by its own scheme, parameters and salt; any other value is a password an
// older writer kept in clear text and must equal the typed text exactly. A
// hash whose check is refused (below) is never computed and matches nothing.
bool checkPassword(std::string_view typed, std::string_view stored);

enum class PasswordMatch {
    Matches,
    Differs,
    NoMemory,  // the hash's check could not get its memory (a process limit): nothing matched
};
// checkPassword, telling a check that could not be made for lack of memory
// apart from a text that does not match.
PasswordMatch matchPassword(std::string_view typed, std::string_view stored);

// What checking a typed text against the stored value costs. The parameters
// of a stored hash come from the settings file, which anyone may edit: a
// gigabyte hash would hold the caller for seconds per keystroke.
enum class CheckCost {
    Ours,     // clear text, or a hash no costlier than the ones this program makes
    Higher,   // costlier than ours: kept off the thread that reads the serial line
    Refused,  // needs more than kMaxCheckMemory: never computed
};
inline constexpr std::size_t kMaxCheckMemory = std::size_t{256} << 20;
CheckCost checkCost(std::string_view stored);

// True when the stored value is in the hashed form.
bool isHashedPassword(std::string_view stored);

// The stored form of the installation's default stop password, for a new
// settings file; nullopt when hashing fails.
std::optional<std::string> defaultStopPasswordStoredForm();

}  // namespace settings
