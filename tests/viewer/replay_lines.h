#pragma once
// Builders of data-log lines and an in-memory byte source for the replay tests.

#include "link/telegrams.h"
#include "viewer/line_reader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace viewertest {

using linktest::hex4;

// "#" date " " time " " text CR LF, as the logger writes its data-log lines.
inline std::string logLine(const std::string& date, const std::string& time, const std::string& text)
{
    return "#" + date + " " + time + " " + text + "\r\n";
}

// A sensor telegram's text (no CR LF) for a data line.
inline std::string sensorText(int code, const std::vector<std::uint16_t>& words)
{
    std::string t = linktest::sensorTelegram(code, words);
    return t.substr(0, t.size() - 2);
}

// Bytes from a string, handed out in pieces of at most `piece` bytes.
class StringSource final : public viewer::ByteSource {
public:
    explicit StringSource(std::string bytes, std::size_t piece = 1 << 20) : bytes_(std::move(bytes)), piece_(piece) {}

    std::ptrdiff_t read(char* buf, std::size_t n) override
    {
        if (failAt_ != std::string::npos && at_ >= failAt_)
            return -1;
        std::size_t take = std::min({n, piece_, bytes_.size() - at_});
        if (failAt_ != std::string::npos)
            take = std::min(take, failAt_ - at_);
        std::memcpy(buf, bytes_.data() + at_, take);
        at_ += take;
        return static_cast<std::ptrdiff_t>(take);
    }

    // Reading fails once this many bytes were handed out.
    void failAfter(std::size_t bytes) { failAt_ = bytes; }

private:
    std::string bytes_;
    std::size_t piece_;
    std::size_t at_ = 0;
    std::size_t failAt_ = std::string::npos;
};

// Lines made on the fly, for files far larger than a test should write: the
// function writes line i into the string it is given.
class GeneratedSource final : public viewer::ByteSource {
public:
    using MakeLine = std::function<void(std::uint64_t i, std::string& line)>;
    GeneratedSource(std::uint64_t lines, MakeLine line) : lines_(lines), line_(std::move(line)) {}

    std::ptrdiff_t read(char* buf, std::size_t n) override
    {
        std::size_t put = 0;
        while (put < n) {
            if (at_ == pending_.size()) {
                if (next_ == lines_)
                    break;
                line_(next_++, pending_);
                at_ = 0;
            }
            const std::size_t take = std::min(n - put, pending_.size() - at_);
            std::memcpy(buf + put, pending_.data() + at_, take);
            at_ += take;
            put += take;
        }
        return static_cast<std::ptrdiff_t>(put);
    }

private:
    std::uint64_t lines_;
    MakeLine line_;
    std::uint64_t next_ = 0;
    std::string pending_;
    std::size_t at_ = 0;
};

// Writes n as two decimal digits at p.
inline void putTwoDigits(std::string& s, std::size_t p, int n)
{
    s[p] = static_cast<char>('0' + n / 10 % 10);
    s[p + 1] = static_cast<char>('0' + n % 10);
}

}  // namespace viewertest
