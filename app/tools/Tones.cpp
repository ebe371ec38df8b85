// talo-tones <folder>: writes the till's three sounds as short generated tones (16-bit
// mono PCM WAV at 22050 Hz): OK.wav a high beep, ERROR.wav two low beeps, Repeat.wav a
// middle beep that loops well.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;

struct Beep {
    double hz;
    int ms;        // tone length
    int pauseMs;   // silence after it
};

void Put16(std::string& s, uint16_t v) { s += char(v & 0xFF); s += char(v >> 8); }
void Put32(std::string& s, uint32_t v) { Put16(s, uint16_t(v & 0xFFFF)); Put16(s, uint16_t(v >> 16)); }

std::string Wav(const std::vector<Beep>& beeps)
{
    std::vector<int16_t> samples;
    for (const Beep& b : beeps) {
        const int n = kRate * b.ms / 1000;
        const int fade = kRate / 200;   // 5 ms in and out, so the tone does not click
        for (int i = 0; i < n; ++i) {
            double gain = 0.4;
            if (i < fade) gain *= double(i) / fade;
            if (n - i < fade) gain *= double(n - i) / fade;
            samples.push_back(int16_t(32767.0 * gain * std::sin(2.0 * M_PI * b.hz * i / kRate)));
        }
        samples.insert(samples.end(), size_t(kRate * b.pauseMs / 1000), 0);
    }
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::string s = "RIFF";
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);            // PCM
    Put16(s, 1);            // mono
    Put32(s, kRate);
    Put32(s, kRate * 2);    // bytes per second
    Put16(s, 2);            // block align
    Put16(s, 16);           // bits per sample
    s += "data";
    Put32(s, dataBytes);
    for (int16_t v : samples) Put16(s, uint16_t(v));
    return s;
}

bool Write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: talo-tones <folder>\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    const bool ok = Write(dir + "OK.wav", Wav({{1318.5, 90, 0}})) &&
                    Write(dir + "ERROR.wav", Wav({{247.0, 160, 60}, {196.0, 260, 0}})) &&
                    Write(dir + "Repeat.wav", Wav({{659.3, 150, 350}}));
    if (!ok) {
        std::fprintf(stderr, "talo-tones: cannot write the sounds into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
