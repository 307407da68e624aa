#pragma once
// The program's name, version and date as its windows show them.

namespace dialogs {

inline constexpr char kProductName[] = "Tarquen / Tivex Data Logger";
inline constexpr char kVersionText[] = "Version 3.16_1";
inline constexpr char kVersionDate[] = "  02/06/2023";  // two leading blanks
inline constexpr char kRightsNotice[] = "Copyright (C) 2023 Tarquen / Tivex.\nAll rights reserved.";
inline constexpr char kDeveloperInitials[] = "H.K.";
inline constexpr char kProgrammerInitials[] = "M.S.";

// The picture files beside the program.
inline constexpr char kSensorHeadPicture[] = "about_sensor_head.png";
inline constexpr char kLogoPicture[] = "about_logo.png";

}  // namespace dialogs
