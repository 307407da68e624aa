/*
 * Checks the RIFF and WAVE tags, then walks the chunks one by one, testing each chunk's stated
 * length against the bytes left. It takes the sample layout from the "fmt " chunk and returns it,
 * with the samples' offset and length, at the first "data" chunk. le16 and le32 index the buffer
 * unchecked, so every read is preceded by a size check.
 */
#include "monitor/wave_file.h"

namespace monitor {

namespace {

// Least significant byte first: the bytes 10 00 00 00 read as 16.
std::uint32_t le32(std::string_view b, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t le16(std::string_view b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;

}  // namespace

std::optional<WaveSamples> readWave(std::string_view bytes)
{
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<WaveSamples> wave;
    std::size_t at = 12;
    // Eight bytes are needed for a chunk's id and size; the check at the loop's end keeps at
    // within the buffer, so the subtraction cannot wrap.
    while (bytes.size() - at >= 8) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t size = le32(bytes, at + 4);
        at += 8;
        if (size > bytes.size() - at)
            return std::nullopt;  // a chunk that runs past the end: a cut-off file
        if (id == "fmt ") {
            if (size < 16)
                return std::nullopt;
            WaveSamples w;
            const std::uint16_t format = le16(bytes, at);
            w.channels = le16(bytes, at + 2);
            // The mask keeps the rate within int: a stored 0x80000000 becomes 0 and is rejected
            // below.
            w.sampleRate = static_cast<int>(le32(bytes, at + 4) & 0x7FFFFFFF);
            w.bitsPerSample = le16(bytes, at + 14);
            w.isFloat = format == kFloat;
            const bool pcm = format == kPcm && (w.bitsPerSample == 8 || w.bitsPerSample == 16 || w.bitsPerSample == 32);
            const bool flt = w.isFloat && w.bitsPerSample == 32;
            if (!(pcm || flt) || w.channels < 1 || w.sampleRate < 1)
                return std::nullopt;
            wave = w;
        } else if (id == "data") {
            // The format comes first; a frame is never split at the end.
            const std::size_t frame = wave ? static_cast<std::size_t>(wave->channels * wave->bitsPerSample / 8) : 0;
            if (!wave || size == 0 || size % frame != 0)
                return std::nullopt;
            wave->offset = at;
            wave->size = size;
            return wave;
        }
        // A 3-byte chunk advances by 4.
        at += size + (size & 1);  // chunks are padded to an even length
        if (at > bytes.size())
            return std::nullopt;
    }
    // The bytes ran out before a "data" chunk.
    return std::nullopt;
}

}  // namespace monitor
