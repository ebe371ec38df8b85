// Sound playback as the multimedia API offers it: sndPlaySound and PlaySound with WAV
// data from memory or from a file. One sound plays at a time; a new one stops the one
// playing. The sound goes to the ALSA device when one opens, and plays silently (for
// its duration) otherwise, so that timing and state are the same with or without a
// sound card. Every call is recorded for tests.
#pragma once

#include "platform/devices/Handles.h"

#include <vector>

constexpr Cardinal SND_SYNC = 0x0000;        // return when the sound has ended
constexpr Cardinal SND_ASYNC = 0x0001;       // return at once
constexpr Cardinal SND_NODEFAULT = 0x0002;   // no default sound when the sound is missing
constexpr Cardinal SND_MEMORY = 0x0004;      // the argument points at the WAV bytes
constexpr Cardinal SND_LOOP = 0x0008;        // repeat until stopped (with SND_ASYNC)
constexpr Cardinal SND_NOSTOP = 0x0010;      // fail instead of stopping a playing sound
constexpr Cardinal SND_PURGE = 0x0040;       // stop what is playing
constexpr Cardinal SND_NOWAIT = 0x2000;
constexpr Cardinal SND_ALIAS = 0x00010000;
constexpr Cardinal SND_FILENAME = 0x00020000;

// Sound: a file name, or with SND_MEMORY a pointer to a whole RIFF WAVE image; null
// stops the sound playing. True when the sound started (or the stop was done).
bool sndPlaySound(const char* Sound, Cardinal Flags);
bool PlaySound(const char* Sound, HMODULE Module, Cardinal Flags);

namespace plat {

// RIFF PCM: 8 or 16 bits, 1 to 8 channels, any rate.
struct WaveFormat {
    Integer channels = 0;
    Integer sampleRate = 0;
    Integer bitsPerSample = 0;
    Cardinal dataBytes = 0;
    Cardinal DurationMs() const;
};
// Reads the format and the samples of a WAV image; false (with the reason) when it is no
// PCM WAVE data this player can play.
bool ParseWave(const void* data, size_t size, WaveFormat& format, const uint8_t*& samples, String& error);

struct SoundCall {
    enum Kind : uint8_t { Play, Stop, Refused };
    Kind kind = Play;
    String source;          // the file name, or "<memory>"
    Cardinal flags = 0;
    bool loop = false;
    bool async = false;
    WaveFormat format;
    bool audible = false;   // it went to a sound device
    String reason;          // why a call was refused
};
std::vector<SoundCall> SoundLog();
void ClearSoundLog();
bool SoundIsPlaying();

// The ALSA device to play on: empty for "default" (or $TALO_SOUND_DEVICE), "none" for
// silent playback.
void SetSoundDevice(const String& device);
// Stops what plays and waits for the player (shut-down, tests).
void StopSound();

}  // namespace plat
