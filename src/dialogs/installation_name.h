#pragma once
// What the installation dialog takes as a name: only what the settings file
// can hold as it is. The file holds single-byte text (Latin-1), one value of
// at most 100 characters a line; a character beyond it would be saved as "?"
// and a control character would reach terminals through the file names.

#include <optional>
#include <string>
#include <string_view>

namespace dialogs {

// The first character of name that cannot be stored: one beyond Latin-1
// (above U+00FF) or a control character. nullopt when all of them can.
std::optional<char32_t> FirstUnstorableCharacter(std::u32string_view name);

// The box text that names it (UTF-8): the character itself in quotes, or its
// code point for a control character, which would show as nothing.
std::string UnstorableCharacterText(char32_t c);

}  // namespace dialogs
