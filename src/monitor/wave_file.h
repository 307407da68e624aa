#pragma once
// The alarm sound files: plain wave files whose samples go to the audio
// output as they are. A short or damaged file is found out here and stays
// silent; the audio output is never handed samples it cannot take.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace monitor {

struct WaveSamples {
    bool isFloat = false;  // 32-bit float samples; otherwise integer PCM
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;  // 8 (unsigned), 16 or 32
    std::size_t offset = 0;  // of the first sample in the file
    std::size_t size = 0;    // bytes of samples, all within the file
};

// The samples of a RIFF/WAVE file with an integer PCM (8, 16 or 32 bits) or
// 32-bit float "fmt " chunk followed by a "data" chunk; nothing for any other
// file, a cut-off one included.
std::optional<WaveSamples> readWave(std::string_view bytes);

}  // namespace monitor
