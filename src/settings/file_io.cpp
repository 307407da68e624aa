#include "settings/file_io.h"

#include "common/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace settings {

namespace {

namespace fs = std::filesystem;

// Closes the descriptor on every path out of a function.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    bool valid() const { return fd_ >= 0; }
    // Closes now and says whether the close went well (a late write error shows here).
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// Opens a regular file for reading; a missing file or folder is Missing, every
// other failure (a folder, a device, a FIFO, no permission) Unreadable.
ReadStatus openForReading(const fs::path& file, int& fdOut)
{
    // O_NONBLOCK so that a FIFO in the file's place cannot hang the program.
    Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Unreadable;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return ReadStatus::Unreadable;
    fdOut = fd.release();
    return ReadStatus::Read;
}

// Reads chunks until end of file, or until stop(chunk) says enough has been
// read; Unreadable on a read error or when more than maxBytes arrive.
template <typename Stop>
ReadStatus readChunks(const fs::path& file, std::size_t maxBytes, std::string& out, Stop stop)
{
    int raw = -1;
    const ReadStatus opened = openForReading(file, raw);
    if (opened != ReadStatus::Read)
        return opened;
    Fd fd(raw);
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ReadStatus::Unreadable;
        if (n == 0)
            return ReadStatus::Read;
        const std::string_view got(chunk, static_cast<std::size_t>(n));
        out.append(got);
        if (stop(got))
            return ReadStatus::Read;
        if (out.size() > maxBytes)
            return ReadStatus::Unreadable;
    }
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Opens a file to be given new content: created or emptied, and only a
// regular file (a named pipe or a device is never written). With
// Links::Refuse a symbolic link under the name fails the open: nothing is
// written where it points.
int openForRewrite(const fs::path& file, Links links)
{
    const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
    return common::openRegularFile(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | noFollow);
}

// Truncates and writes the file itself: what is written before a failure stays.
bool writeInPlace(const fs::path& file, std::string_view bytes, Links links)
{
    Fd fd(openForRewrite(file, links));
    if (!fd.valid())
        return false;
    const bool written = writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    return fd.close() && written;
}

// Six letters or digits, fresh for each temporary name.
std::string randomPart()
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char raw[6] = {};
    if (::getrandom(raw, sizeof raw, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof raw)) {
        // No random bytes this early after boot: the clock still varies from
        // try to try, and the exclusive create settles any clash.
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::uint64_t v = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(::getpid()) << 32);
        for (unsigned char& b : raw) {
            b = static_cast<unsigned char>(v);
            v >>= 8;
        }
    }
    std::string part;
    for (const unsigned char b : raw)
        part += kChars[b % (sizeof kChars - 1)];
    return part;
}

// Creates the temporary file for target beside it, as "<target>.XXXXXX.tmp"
// under a name no entry holds yet: O_EXCL opens nothing that is there already,
// not even through a link, so nothing left or put under some fixed name can
// block or redirect a save. The name is chosen afresh on each try. -1 with
// errno set when no such file can be made.
int createTemporary(const fs::path& target, fs::path& temp)
{
    constexpr int kTries = 100;
    for (int i = 0; i < kTries; ++i) {
        temp = target;
        temp += "." + randomPart() + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The errors with which a folder refuses any new file: no write permission on
// it, or a read-only file system. A full disk or the like is no such refusal.
bool folderTakesNoNewFile(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// A rename reaches the disk with its folder: until then a power cut may bring
// back the old name's content, or no file at all.
void syncFolderOf(const fs::path& file)
{
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        (void)::fsync(fd.get());
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::vector<std::string> splitLines(std::string_view bytes, std::size_t maxLines)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size() && lines.size() < maxLines) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(bytes.substr(start, i - start));
        i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < bytes.size() && lines.size() < maxLines)
        lines.emplace_back(bytes.substr(start));
    return lines;
}

FileLines readLines(const fs::path& file, std::size_t maxLines, std::size_t maxBytes)
{
    std::string bytes;
    std::size_t ends = 0;
    bool afterCr = false;
    // Stop once maxLines line ends have arrived: later lines are never read.
    auto enoughLines = [&](std::string_view chunk) {
        for (const char c : chunk) {
            if (c == '\r' || (c == '\n' && !afterCr))
                ++ends;
            afterCr = c == '\r';
        }
        return ends >= maxLines;
    };
    FileLines result;
    result.status = readChunks(file, maxBytes, bytes, enoughLines);
    if (result.status == ReadStatus::Read)
        result.lines = splitLines(bytes, maxLines);
    return result;
}

FileBytes readBytes(const fs::path& file, std::size_t maxBytes)
{
    FileBytes result;
    result.status = readChunks(file, maxBytes, result.bytes, [](std::string_view) { return false; });
    if (result.status != ReadStatus::Read)
        result.bytes.clear();
    return result;
}

bool replaceFile(const fs::path& file, std::string_view bytes, Links links)
{
    std::error_code ec;
    fs::path target = file;
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        if (links == Links::Refuse)
            return false;
        // Replace what a symlink points at, not the link itself.
        const fs::path resolved = fs::canonical(file, ec);
        if (ec)
            return writeInPlace(file, bytes, links);
        target = resolved;
    }
    struct stat old {};
    // lstat when links are refused: a link planted since the check above is no regular file.
    const bool exists = (links == Links::Refuse ? ::lstat(target.c_str(), &old) : ::stat(target.c_str(), &old)) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return writeInPlace(target, bytes, links);
    // A file this user may not write stays as it is, although the folder
    // would take a new one under its name: a read-only settings file is how
    // a site locks its settings.
    if (exists && !replaceable(target))
        return false;

    fs::path temp;
    Fd fd(createTemporary(target, temp));
    if (!fd.valid()) {
        // A folder that takes no new file at all leaves one way to save: the
        // file itself, when it is there and this user may write it (as above).
        if (exists && folderTakesNoNewFile(errno))
            return writeInPlace(target, bytes, links);
        return false;
    }
    if (exists)
        (void)::fchmod(fd.get(), old.st_mode & 07777);  // keep the old file's permissions
    const bool written = writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    if (!fd.close() || !written || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolderOf(target);
    return true;
}

bool replaceable(const fs::path& file)
{
    // Opening for writing asks exactly what a rewrite needs (mode, owner, a
    // read-only mount); the file is neither changed nor truncated.
    Fd fd(::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    return fd.valid() || errno == ENOENT;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

fs::path resolveNoCase(const fs::path& folder, std::string_view name)
{
    const fs::path exact = folder / fs::path(std::string(name));
    std::error_code ec;
    if (fs::exists(fs::symlink_status(exact, ec)))
        return exact;
    std::string best;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (equalsNoCase(entry, name) && (best.empty() || entry < best))
            best = entry;
    }
    return best.empty() ? exact : folder / best;
}

}  // namespace settings
