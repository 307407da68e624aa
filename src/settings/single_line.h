#pragma once
// A value written into a settings file is one line: a CR, LF or NUL in it
// would end the line there and make the rest a line of its own (a typed line
// break could plant a second key). The writers drop such characters.

#include <string>
#include <string_view>

namespace settings {

inline std::string singleLine(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (const char c : value)
        if (c != '\r' && c != '\n' && c != '\0')
            out += c;
    return out;
}

}  // namespace settings
