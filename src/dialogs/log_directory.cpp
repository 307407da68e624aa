/*
 * Cuts the directory from a path and checks its length against the settings value limit.
 */
#include "dialogs/log_directory.h"

#include "settings/rd_wr_config.h"

namespace dialogs {

std::string DirectoryPart(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    // "/a/b.log" gives "/a/", and "b.log" gives "".
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

bool LogDirFits(std::string_view directory)
{
    // The bound is inclusive, so a directory of exactly kMaxValueLength characters still fits.
    return directory.size() <= settings::RdWrConfig::kMaxValueLength;
}

}  // namespace dialogs
