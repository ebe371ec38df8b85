/*
 * Plays WAV images built in memory, and one from a file, through sndPlaySound and PlaySound, and
 * checks the results against the sound log. Device, log and current sound are shared by the whole
 * program, so the fixture selects a missing device and clears the log before a test, and stops the
 * sound after it. Playback without a device still takes the sound's time, which lets the tests
 * check looping and waiting. Log entries stand in call order, with stops and refusals among them.
 */
#include "platform/devices/Sound.h"

#include "platform/devices/Threads.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Low byte first, the order RIFF files use.
void Put16(std::vector<uint8_t>& v, uint16_t x) { v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8)}); }
void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), uint8_t(x >> 24)});
}
void Tag(std::vector<uint8_t>& v, const char* t)
{
    // Exactly four characters are written, without the closing zero of the string.
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(t[i]));
}

// A PCM WAV image of ms milliseconds of a square wave.
std::vector<uint8_t> Wave(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t ms, uint16_t formatTag = 1)
{
    // Whole frames only: 11025 Hz for 60 ms gives 661, the half frame is dropped.
    const uint32_t frames = rate * ms / 1000;
    const uint32_t dataBytes = frames * channels * (bits / 8);
    std::vector<uint8_t> v;
    Tag(v, "RIFF");
    // The RIFF size counts what follows this field: WAVE, the fmt chunk, the LIST chunk and the
    // data header make 48 bytes, plus the samples. It must change together with the chunks written
    // below.
    Put32(v, 4 + 8 + 16 + 8 + 4 + 8 + dataBytes);
    Tag(v, "WAVE");
    Tag(v, "LIST");   // a chunk the player skips
    Put32(v, 4);
    Tag(v, "INFO");
    Tag(v, "fmt ");
    Put32(v, 16);
    // Only the header changes with this tag; the samples stay PCM, which is enough to test the
    // refusal.
    Put16(v, formatTag);
    Put16(v, channels);
    Put32(v, rate);
    Put32(v, rate * channels * (bits / 8));
    Put16(v, uint16_t(channels * (bits / 8)));
    Put16(v, bits);
    Tag(v, "data");
    Put32(v, dataBytes);
    // The level flips every 20 samples, counted across the channels, so in stereo every 10 frames.
    // 8-bit samples are unsigned around 128 (200 and 56 are 72 either side), 16-bit ones are
    // signed.
    for (uint32_t i = 0; i < frames * channels; ++i) {
        const bool high = (i / 20) % 2;
        if (bits == 8)
            v.push_back(high ? 200 : 56);
        else
            Put16(v, high ? 8000 : uint16_t(-8000));
    }
    return v;
}

class DevicesSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::SetSoundDevice("talo-no-such-device");   // no sound card: silent playback
        plat::ClearSoundLog();
    }
    void TearDown() override
    {
        // A test that ends early through an ASSERT may leave a loop running, which would disturb
        // the next one.
        plat::StopSound();
        plat::SetSoundDevice("");
    }
};

TEST_F(DevicesSound, PlayLoopAndStopAreRecordedWithoutADevice)
{
    const auto once = Wave(1, 8000, 8, 20);
    const auto loop = Wave(2, 22050, 16, 30);
    EXPECT_TRUE(sndPlaySound(reinterpret_cast<const char*>(once.data()), SND_MEMORY | SND_ASYNC | SND_NODEFAULT));
    EXPECT_TRUE(sndPlaySound(reinterpret_cast<const char*>(loop.data()),
                             SND_MEMORY | SND_ASYNC | SND_LOOP | SND_NODEFAULT));
    Sleep(100);   // several rounds of the 30 ms sound
    EXPECT_TRUE(plat::SoundIsPlaying());
    // A null sound stops the current one and is logged as a Stop, the third entry below.
    EXPECT_TRUE(sndPlaySound(nullptr, 0));
    EXPECT_FALSE(plat::SoundIsPlaying());

    const auto log = plat::SoundLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, plat::SoundCall::Play);
    EXPECT_EQ(log[0].source, "<memory>");
    EXPECT_FALSE(log[0].loop);
    EXPECT_FALSE(log[0].audible);
    EXPECT_EQ(log[0].format.sampleRate, 8000);
    // 160 frames at 8000 Hz last 20 ms.
    EXPECT_EQ(log[0].format.DurationMs(), 20u);
    EXPECT_TRUE(log[1].loop);
    EXPECT_EQ(log[1].format.channels, 2);
    EXPECT_EQ(log[1].format.bitsPerSample, 16);
    EXPECT_EQ(log[2].kind, plat::SoundCall::Stop);
}

TEST_F(DevicesSound, SynchronousPlayReturnsWhenTheSoundHasEnded)
{
    const auto w = Wave(1, 11025, 16, 60);
    EXPECT_TRUE(sndPlaySound(reinterpret_cast<const char*>(w.data()), SND_MEMORY | SND_SYNC));
    EXPECT_FALSE(plat::SoundIsPlaying());
    // Two seconds keep this sound running when the SND_NOSTOP call comes, which then gives up
    // instead of cutting it off.
    const auto w2 = Wave(1, 11025, 16, 2000);
    EXPECT_TRUE(sndPlaySound(reinterpret_cast<const char*>(w2.data()), SND_MEMORY | SND_ASYNC));
    EXPECT_FALSE(sndPlaySound(reinterpret_cast<const char*>(w.data()), SND_MEMORY | SND_ASYNC | SND_NOSTOP));
    EXPECT_TRUE(PlaySound(nullptr, nullptr, SND_PURGE));
    EXPECT_FALSE(plat::SoundIsPlaying());
}

// ALSA's "null" device takes the samples and throws them away: the real playing path
// without a sound card.
TEST_F(DevicesSound, PlaysThroughAnAlsaDevice)
{
    plat::SetSoundDevice("null");
    const auto w = Wave(2, 44100, 16, 30);
    EXPECT_TRUE(sndPlaySound(reinterpret_cast<const char*>(w.data()), SND_MEMORY | SND_SYNC));
    EXPECT_TRUE(sndPlaySound(reinterpret_cast<const char*>(w.data()), SND_MEMORY | SND_ASYNC | SND_LOOP));
    Sleep(50);
    EXPECT_TRUE(sndPlaySound(nullptr, 0));
    const auto log = plat::SoundLog();
    // The synchronous play ends by itself and logs no Stop; the three entries are two plays and
    // the explicit stop.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(log[0].audible);
    EXPECT_TRUE(log[1].audible);
    EXPECT_FALSE(plat::SoundIsPlaying());
}

TEST_F(DevicesSound, BadSoundsAreRefusedWithTheReason)
{
    auto adpcm = Wave(1, 8000, 16, 10, 2);
    auto bits24 = Wave(1, 8000, 16, 10);
    // Offset 46: 12 bytes of RIFF header, 12 of LIST chunk, 8 of fmt header, then 14 bytes of
    // fields. Only the low byte is changed, the high one is already 0.
    bits24[4 + 4 + 4 + 12 + 8 + 14] = 24;   // bitsPerSample of the fmt chunk
    const std::vector<uint8_t> junk = {'R', 'I', 'F', 'X', 0, 0, 0, 0};
    const auto good = Wave(1, 8000, 8, 10);
    // The fourth sound is valid in itself; its flags are refused, since a loop played
    // synchronously would not return.
    const struct {
        const char* sound;
        Cardinal flags;
        const char* reason;
    } cases[] = {
        {reinterpret_cast<const char*>(adpcm.data()), SND_MEMORY | SND_ASYNC, "not PCM"},
        {reinterpret_cast<const char*>(bits24.data()), SND_MEMORY | SND_ASYNC, "unsupported PCM layout"},
        {reinterpret_cast<const char*>(junk.data()), SND_MEMORY | SND_ASYNC, "not a RIFF WAVE"},
        {reinterpret_cast<const char*>(good.data()), SND_MEMORY | SND_SYNC | SND_LOOP, "needs SND_ASYNC"},
        {"/no/such/sound.wav", SND_ASYNC | SND_NODEFAULT, "cannot open"},
    };
    for (const auto& c : cases) {
        // Leaves the refusal of this case as the single entry.
        plat::ClearSoundLog();
        EXPECT_FALSE(sndPlaySound(c.sound, c.flags)) << c.reason;
        const auto log = plat::SoundLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].kind, plat::SoundCall::Refused);
        EXPECT_NE(log[0].reason.find(c.reason), String::npos) << log[0].reason;
    }
}

TEST_F(DevicesSound, SoundFromAFile)
{
    const auto w = Wave(1, 8000, 8, 10);
    const String name = std::filesystem::temp_directory_path().string() + "/talo-sound-test.wav";
    // The unnamed stream closes here, so the file is complete before it is played.
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(w.data()), std::streamsize(w.size()));
    EXPECT_TRUE(PlaySound(name.c_str(), nullptr, SND_FILENAME | SND_SYNC));
    std::remove(name.c_str());
    const auto log = plat::SoundLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].source, name);
    // 10 ms at 8000 Hz make 80 frames of one byte.
    EXPECT_EQ(log[0].format.dataBytes, 80u);
}

}  // namespace
