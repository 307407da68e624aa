#pragma once
// File names built from settings text. The settings file holds single-byte
// text, read as Latin-1; the file system takes names in its own encoding,
// UTF-8 here (what QFile::encodeName gives on this platform). A name glued
// together from the raw bytes would not be the name the file dialogs list
// and open: "S\xFCd" is no valid UTF-8 name, "Süd" is.

#include <string>
#include <string_view>

namespace common {

// A character no name may carry: C0 controls (below 0x20), DEL (0x7F) and the
// C1 controls (0x80 to 0x9F). They would reach a terminal through a listing
// or cat of the file.
constexpr bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Appends c in UTF-8, the file system's encoding.
void AppendUtf8(std::string& out, char32_t c);

// One component of a file name from a settings text: every character in the
// file system's encoding; "/" and NUL, which would reach another folder or
// cut the name, and control characters are written as "_".
std::string FileNamePart(std::string_view settingsText);

}  // namespace common
