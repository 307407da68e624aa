#pragma once
// The program's title: the caption of message boxes that name no other, and
// the name of the private-profile section and file.

namespace common {

inline constexpr char kProgramTitle[] = "Ravo-Derevu1";
// The version as the captions and the printout name it.
inline constexpr char kVersionText[] = "Version 3.16_1";

}  // namespace common
