#pragma once
// The program's title: the caption of message boxes that name no other, and
// the name of the private-profile section and file.

namespace common {

inline constexpr char kProgramTitle[] = "Ravo-Derevu1";

}  // namespace common
