/*
 * Gives each test a private folder made by mkdtemp under the system temp directory and removed by
 * the destructor, plus whole-file read and write helpers. Construction throws when the folder
 * cannot be made; removal never throws, because every filesystem call there reports through an
 * error code.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace testsupport {

TempFolder::TempFolder()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "ravo-test-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, which is why the template is held in a
    // writable std::string.
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // A test may have made parts read-only; give write access back before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    // Errors land in ec because a destructor must not throw, so a folder that cannot be removed is
    // simply left behind.
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace testsupport
