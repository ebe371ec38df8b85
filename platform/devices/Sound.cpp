/*
 * Plays WAV data through ALSA, or waits out its duration when no device opens, and logs the calls.
 * DoPlay decodes the flags, gets the bytes from memory or a file, has ParseWave find the samples,
 * copies them into a Playback and hands that to the single Player. The Player stops the previous
 * sound, then runs the new one on the calling thread or on its own thread. Control over a running
 * sound goes through the atomic flags of its Playback. A refused request is logged with its reason
 * and leaves the current sound playing.
 */
#include "platform/devices/Sound.h"

#include "platform/core/FileUtils.h"
#include "platform/core/SharedLibrary.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

namespace plat {

// Computed in 64 bits because dataBytes * 1000 soon exceeds 32. At 44100 Hz, 2 channels and 16
// bits there are 176400 bytes per second, so 88200 bytes last 500 ms. An unfilled format gives 0
// instead of a division by zero.
Cardinal WaveFormat::DurationMs() const
{
    const uint64_t bytesPerSecond = uint64_t(sampleRate) * uint64_t(channels) * uint64_t(bitsPerSample / 8);
    return bytesPerSecond ? Cardinal(uint64_t(dataBytes) * 1000 / bytesPerSecond) : 0;
}

namespace {

// Assembled byte by byte because WAV fields are little-endian and may sit at odd addresses.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift, so that a top byte of 0x80 or more does not shift into
// the sign bit of an int. 44 AC 00 00 gives 44100.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

}  // namespace

// Walks the chunks until it meets "data", skipping those it does not know. samples points into the
// caller's image, nothing is copied, so the image must outlive its use. format may be partly
// filled when the result is false.
bool ParseWave(const void* data, size_t size, WaveFormat& format, const uint8_t*& samples, String& error)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p || size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE image";
        return false;
    }
    // The RIFF length does not count the first 8 bytes. Taking the smaller size ignores bytes
    // after the RIFF data and also copes with a header that claims more than was passed in.
    size = std::min<size_t>(size, size_t(U32(p + 4)) + 8);
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = p + pos;
        const size_t len = U32(chunk + 4);
        // Cannot wrap below zero, because the loop condition guarantees a whole chunk header at
        // pos.
        const size_t avail = size - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end 16 bytes into the chunk's body, so a shorter chunk would
            // be read past its end.
            if (len < 16 || len > avail) {
                error = "the format chunk is cut short";
                return false;
            }
            const uint16_t tag = U16(chunk + 8);
            // The extensible form keeps the real format tag in the first two bytes of its
            // sub-format, 24 bytes into the body; only 1, PCM, is accepted.
            const bool extensiblePcm = tag == 0xFFFE && len >= 40 && U16(chunk + 32) == 1;
            if (tag != 1 && !extensiblePcm) {
                error = "the samples are not PCM (format tag " + std::to_string(tag) + ")";
                return false;
            }
            format.channels = U16(chunk + 10);
            format.sampleRate = Integer(U32(chunk + 12));
            format.bitsPerSample = U16(chunk + 22);
            // These limits also make the frame size 1 to 16 bytes, so the divisions by it, here
            // and in Player::Run, never meet a zero.
            if (format.channels < 1 || format.channels > 8 || format.sampleRate <= 0 ||
                (format.bitsPerSample != 8 && format.bitsPerSample != 16)) {
                error = "unsupported PCM layout: " + std::to_string(format.channels) + " channels, " +
                        std::to_string(format.bitsPerSample) + " bits";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "the data chunk comes before the format chunk";
                return false;
            }
            const size_t frame = size_t(format.channels) * size_t(format.bitsPerSample / 8);
            // A data chunk that claims more than is present is cut to what is there, then to whole
            // frames: 1003 bytes of 16-bit stereo (4 bytes a frame) become 1000.
            size_t bytes = std::min(len, avail);
            bytes -= bytes % frame;
            format.dataBytes = Cardinal(bytes);
            samples = chunk + 8;
            return true;
        }
        // Chunks are padded to an even length that the length field leaves out: a 3-byte chunk
        // advances pos by 8 + 3 + 1 = 12.
        pos += 8 + len + (len & 1);
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

namespace {

// Installed as ALSA's error handler so that its messages are dropped instead of going to stderr.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// One list yields both the pointers in AlsaFunctions and the look-ups in Alsa(), so a function
// added here is declared and resolved together.
#define ALSA_FUNCTIONS(F)                                                                            \
    F(snd_lib_error_set_handler) F(snd_pcm_close) F(snd_pcm_drain) F(snd_pcm_drop) F(snd_pcm_open) \
    F(snd_pcm_recover) F(snd_pcm_set_params) F(snd_pcm_writei)

struct AlsaFunctions {
    ALSA_FUNCTIONS(TALO_FUNCTION_POINTER)
};

// The ALSA library's functions, loaded when a sound is first played (quietened: a machine
// without a sound card plays silently); nullptr when it cannot be loaded.
const AlsaFunctions* Alsa()
{
    // The static runs the loader once, even with several threads calling, and keeps the answer: a
    // failed load is not tried again. Every listed function must resolve, otherwise playback is
    // silent.
    static const AlsaFunctions* const loaded = []() -> const AlsaFunctions* {
        static SharedLibrary library({"libasound.so.2"});
        static AlsaFunctions functions;
        if (!(library.Loaded() && ALSA_FUNCTIONS(TALO_RESOLVE_FUNCTION) true))
            return nullptr;
        functions.snd_lib_error_set_handler(&QuietAlsa);
        return &functions;
    }();
    return loaded;
}

// One sound being played: its bytes, its format and the flag that stops it.
struct Playback {
    std::vector<uint8_t> samples;
    WaveFormat format;
    bool loop = false;
    // The flags are atomic because Stop and Playing use them from other threads while Run plays.
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::atomic<bool> audible{false};
};

// mutex_ guards the fields but is not held while a sound plays or a thread is joined, because Run
// takes it itself through Device().
class Player {
public:
    ~Player() { Stop(); }

    bool Play(const SoundCall& call, std::shared_ptr<Playback> pb, bool sync)
    {
        Stop();
        {
            // Published before playing starts, so that Playing and Stop can reach a synchronous
            // sound from another thread.
            std::lock_guard lock(mutex_);
            current_ = pb;
        }
        if (sync) {
            Run(*pb);
            Record(call, pb->audible);
            return true;
        }
        // The device is opened before the call answers, so that the record says whether
        // the sound is heard.
        std::mutex m;
        std::condition_variable opened;
        bool ready = false;
        std::thread t([this, pb, &m, &opened, &ready] {
            Run(*pb, [&] {
                // Notified under the lock so that Play cannot return, and destroy these locals,
                // while the new thread is still using opened.
                std::lock_guard lock(m);
                ready = true;
                opened.notify_all();
            });
        });
        {
            std::unique_lock lock(m);
            opened.wait(lock, [&] { return ready; });
        }
        {
            std::lock_guard lock(mutex_);
            thread_ = std::move(t);
        }
        Record(call, pb->audible);
        return true;
    }

    // Stops the sound playing and waits for its thread.
    bool Stop()
    {
        std::shared_ptr<Playback> pb;
        std::thread t;
        {
            // Both are moved out under the lock and the join happens after it; joining with mutex_
            // held would deadlock with a thread that is just asking for Device().
            std::lock_guard lock(mutex_);
            pb = std::move(current_);
            t = std::move(thread_);
        }
        // Taken before the flag is raised, since done is true once the thread has been joined.
        const bool wasPlaying = pb && !pb->done;
        if (pb)
            pb->stop = true;
        if (t.joinable())
            t.join();
        return wasPlaying;
    }

    bool Playing()
    {
        std::lock_guard lock(mutex_);
        return current_ && !current_->done;
    }

    void SetDevice(const String& d)
    {
        std::lock_guard lock(mutex_);
        device_ = d;
    }

    void Record(const SoundCall& call, bool audible)
    {
        std::lock_guard lock(mutex_);
        log_.push_back(call);
        log_.back().audible = audible;
    }
    std::vector<SoundCall> Log()
    {
        std::lock_guard lock(mutex_);
        return log_;
    }
    void ClearLog()
    {
        std::lock_guard lock(mutex_);
        log_.clear();
    }

private:
    // A device set by SetDevice wins over the environment, and an empty variable counts as unset.
    // It is looked up for each sound, so a change applies from the next one.
    String Device()
    {
        std::lock_guard lock(mutex_);
        if (!device_.empty())
            return device_;
        const char* env = std::getenv("TALO_SOUND_DEVICE");
        return env && *env ? String(env) : String("default");
    }

    // A null result means silent playback, not an error. alsa is set whenever the result is not
    // null, which Run depends on.
    snd_pcm_t* Open(const WaveFormat& f, const AlsaFunctions*& alsa)
    {
        const String device = Device();
        if (device == "none")
            return nullptr;
        alsa = Alsa();
        if (!alsa)
            return nullptr;
        snd_pcm_t* pcm = nullptr;
        if (alsa->snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0)
            return nullptr;
        // WAV stores 8-bit samples unsigned and 16-bit ones signed little-endian. The last two
        // arguments let ALSA resample and ask for a latency of 100000 us.
        if (alsa->snd_pcm_set_params(pcm, f.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE,
                                     SND_PCM_ACCESS_RW_INTERLEAVED, unsigned(f.channels), unsigned(f.sampleRate), 1,
                                     100000) < 0) {
            alsa->snd_pcm_close(pcm);
            return nullptr;
        }
        return pcm;
    }

    // Plays (or, without a device, waits out) the sound until it ends or is stopped.
    void Run(Playback& pb, const std::function<void()>& opened = {})
    {
        const AlsaFunctions* alsa = nullptr;
        snd_pcm_t* pcm = Open(pb.format, alsa);
        pb.audible = pcm != nullptr;
        // Called whether or not a device opened, and after audible is set; Play waits for it and
        // then logs audible.
        if (opened)
            opened();
        const size_t frameBytes = size_t(pb.format.channels) * size_t(pb.format.bitsPerSample / 8);
        const size_t frames = pb.samples.size() / frameBytes;
        do {
            if (pcm) {
                size_t at = 0;
                while (at < frames && !pb.stop) {
                    // Small blocks let a stop be noticed soon: 1024 frames at 44100 Hz are about
                    // 23 ms.
                    const size_t n = std::min<size_t>(frames - at, 1024);
                    // ALSA counts frames, not bytes, and may take fewer than n, so at moves by
                    // what was written. After a successful recovery w is 0 and the same block is
                    // tried again.
                    snd_pcm_sframes_t w = alsa->snd_pcm_writei(pcm, pb.samples.data() + at * frameBytes, n);
                    if (w < 0)
                        w = alsa->snd_pcm_recover(pcm, int(w), 1);
                    if (w < 0)
                        break;
                    at += size_t(w);
                }
            } else {
                // Silent: the sound "plays" for its duration, in steps that notice a stop.
                for (Cardinal left = pb.format.DurationMs(); left > 0 && !pb.stop;) {
                    // A 12 ms sound is waited out as 5, 5 and 2 ms.
                    const Cardinal step = std::min<Cardinal>(left, 5);
                    std::this_thread::sleep_for(std::chrono::milliseconds(step));
                    left -= step;
                }
            }
        } while (pb.loop && !pb.stop && frames > 0);
        if (pcm) {
            // Drop throws away what is still buffered, so a stop is heard at once; drain waits
            // until the buffer has played out.
            if (pb.stop)
                alsa->snd_pcm_drop(pcm);
            else
                alsa->snd_pcm_drain(pcm);
            alsa->snd_pcm_close(pcm);
        }
        // Set last, so that Playing stays true until the buffered end of the sound has been heard.
        pb.done = true;
    }

    std::mutex mutex_;
    std::shared_ptr<Playback> current_;
    std::thread thread_;
    String device_;
    std::vector<SoundCall> log_;
};

Player& ThePlayer()
{
    static Player p;
    return p;
}

// Takes the call by value to mark its own copy, and returns false so that DoPlay can return it
// directly.
bool Refuse(SoundCall call, const String& reason)
{
    call.kind = SoundCall::Refused;
    call.reason = reason;
    ThePlayer().Record(call, false);
    return false;
}

bool DoPlay(const char* sound, Cardinal flags)
{
    SoundCall call;
    call.flags = flags;
    call.loop = (flags & SND_LOOP) != 0;
    call.async = (flags & SND_ASYNC) != 0;
    Player& player = ThePlayer();
    if (!sound || (flags & SND_PURGE)) {
        call.kind = SoundCall::Stop;
        // With SND_MEMORY the pointer leads to sample data, not text, so it must not be turned
        // into a String.
        call.source = sound && !(flags & SND_MEMORY) ? String(sound) : String();
        player.Stop();
        player.Record(call, false);
        return true;
    }
    call.source = (flags & SND_MEMORY) ? String("<memory>") : String(sound);
    // A synchronous loop would not return to its caller.
    if (call.loop && !call.async)
        return Refuse(call, "SND_LOOP needs SND_ASYNC");
    if ((flags & SND_NOSTOP) && player.Playing())
        return Refuse(call, "another sound is playing (SND_NOSTOP)");

    auto pb = std::make_shared<Playback>();
    pb->loop = call.loop;
    std::vector<uint8_t> bytes;
    const uint8_t* image = nullptr;
    size_t size = 0;
    if (flags & SND_MEMORY) {
        image = reinterpret_cast<const uint8_t*>(sound);
        // The image's size is in its RIFF header.
        size = std::memcmp(image, "RIFF", 4) == 0 ? size_t(U32(image + 4)) + 8 : 12;
    } else {
        std::ifstream in(NativePath(sound), std::ios::binary);
        if (!in)
            return Refuse(call, String("cannot open the sound file") +
                                    ((flags & SND_NODEFAULT) ? "" : "; there is no default sound to play instead"));
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        image = bytes.data();
        size = bytes.size();
    }
    const uint8_t* samples = nullptr;
    String error;
    if (!ParseWave(image, size, pb->format, samples, error))
        return Refuse(call, error);
    call.format = pb->format;
    // Copied because an asynchronous sound goes on after bytes is gone and after the caller may
    // have released its image.
    pb->samples.assign(samples, samples + pb->format.dataBytes);
    return player.Play(call, pb, !call.async);
}

}  // namespace

std::vector<SoundCall> SoundLog() { return ThePlayer().Log(); }
void ClearSoundLog() { ThePlayer().ClearLog(); }
bool SoundIsPlaying() { return ThePlayer().Playing(); }
void SetSoundDevice(const String& device) { ThePlayer().SetDevice(device); }
void StopSound() { ThePlayer().Stop(); }

}  // namespace plat

bool sndPlaySound(const char* Sound, Cardinal Flags) { return plat::DoPlay(Sound, Flags); }

// The module is not used; Sound is taken as a file name or a memory image, just as in
// sndPlaySound.
bool PlaySound(const char* Sound, HMODULE, Cardinal Flags) { return plat::DoPlay(Sound, Flags); }
