/*
 * Builds RIFF/WAVE byte strings in memory and checks that readWave accepts only complete files of
 * plain PCM or float samples with a usable format. For an accepted file it reports the format
 * fields and the offset and size of the data chunk body. The helpers le, chunk, fmt and riff nest:
 * fmt and data chunks go inside a riff body, and every length field is written by le. The last
 * test reads two sound files from the build folder.
 */
#include "monitor/wave_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/temp_folder.h"

namespace {

// Writes v low byte first, in the byte order that RIFF length and format fields use; for example,
// le(0x1234, 2) gives the bytes 0x34 then 0x12.
std::string le(std::uint32_t v, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

std::string chunk(const std::string& id, const std::string& body) { return id + le(body.size(), 4) + body; }

// The byte rate is rate × channels × bits / 8 and the block size is channels × bits / 8; for 2
// channels of 16 bits at 44100 these are 176400 and 4.
std::string fmt(std::uint16_t format, std::uint16_t channels, std::uint16_t bits, std::uint32_t rate = 22050)
{
    return chunk("fmt ", le(format, 2) + le(channels, 2) + le(rate, 4) + le(rate * channels * bits / 8, 4) +
                             le(channels * bits / 8, 2) + le(bits, 2));
}

// The RIFF size counts the four bytes of "WAVE" plus the body.
std::string riff(const std::string& body) { return "RIFF" + le(body.size() + 4, 4) + "WAVE" + body; }

TEST(WaveFile, SamplesOfACompleteFileAreFound)
{
    const std::string samples(200, '\x10');
    // "abc" has an odd length, so a pad byte follows it; readWave must skip it to find the data
    // chunk.
    const std::string pad(1, '\0');
    const std::string file = riff(fmt(1, 2, 16, 44100) + chunk("LIST", "abc") + pad + chunk("data", samples));
    const auto wave = monitor::readWave(file);
    ASSERT_TRUE(wave);
    EXPECT_FALSE(wave->isFloat);
    EXPECT_EQ(wave->channels, 2);
    EXPECT_EQ(wave->sampleRate, 44100);
    EXPECT_EQ(wave->bitsPerSample, 16);
    EXPECT_EQ(file.substr(wave->offset, wave->size), samples);
}

TEST(WaveFile, OnlyCompleteFilesOfPlainSamplesArePlayable)
{
    const std::string samples(200, '\x10');
    struct Case {
        std::string what;
        std::string bytes;
        bool playable;
    };
    // The 198-byte cases differ: 198 is no whole number of 4-byte stereo 16-bit frames, but it is
    // a whole number of 3-byte 24-bit frames, so the 24-bit file is refused for its sample width
    // alone. Format 0x0101 checks that the whole 16-bit format field is compared.
    const Case cases[] = {
        {"8-bit mono", riff(fmt(1, 1, 8) + chunk("data", samples)), true},
        {"float samples", riff(fmt(3, 1, 32) + chunk("data", samples)), true},
        {"only the magic word", "RIFF", false},
        {"not a wave", "RIFF" + le(4, 4) + "AVI ", false},
        {"cut off in the samples", riff(fmt(1, 1, 16) + chunk("data", samples)).substr(0, 100), false},
        {"no samples", riff(fmt(1, 1, 16) + chunk("data", "")), false},
        {"half a frame at the end", riff(fmt(1, 2, 16) + chunk("data", samples.substr(0, 198))), false},
        {"no format", riff(chunk("data", samples)), false},
        {"compressed samples", riff(fmt(2, 1, 4) + chunk("data", samples)), false},
        {"a format whose low byte reads as PCM", riff(fmt(0x0101, 1, 16) + chunk("data", samples)), false},
        {"24-bit samples", riff(fmt(1, 1, 24) + chunk("data", samples.substr(0, 198))), false},
        {"no channels", riff(fmt(1, 0, 16) + chunk("data", samples)), false},
        {"no sample rate", riff(fmt(1, 1, 16, 0) + chunk("data", samples)), false},
        {"a chunk longer than the file", riff(fmt(1, 1, 16) + "data" + le(0xFFFFFFF0u, 4) + samples), false},
        {"empty", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(monitor::readWave(c.bytes).has_value(), c.playable) << c.what;
}

TEST(WaveFile, TheProgramsOwnAlarmSoundsArePlayable)
{
    // The files are read from TEST_BUILD_DIR, not written by the test.
    for (const char* name : {"688dv4.wav", "625ppalm.wav"})
        EXPECT_TRUE(monitor::readWave(testsupport::readFile(std::string(TEST_BUILD_DIR) + "/" + name))) << name;
}

}  // namespace
