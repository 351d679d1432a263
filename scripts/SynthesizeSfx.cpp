// SynthesizeSfx: writes the game's sound effects as WAV files (48 kHz, mono, 16-bit PCM).
//
//   SynthesizeSfx OUTPUT_FOLDER
//
// Every sound is made here from sine partials, envelopes and seeded noise, so the build
// produces the same bytes every time and no recording is needed. Each effect is shorter than
// 2 s, peaks at -1 dBFS after normalisation (never clipped) and fades in and out over a few
// milliseconds so that it starts and ends without a click.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int SampleRate = 48000;
constexpr double TwoPi = 2.0 * std::numbers::pi;
constexpr double PeakLevel = 0.891;  // -1 dBFS

using Samples = std::vector<double>;

Samples Silence(double seconds) { return Samples(static_cast<size_t>(std::lround(seconds * SampleRate)), 0.0); }

double TimeOf(size_t index) { return static_cast<double>(index) / SampleRate; }

// A small deterministic generator (xorshift32) for noise and jitter: the same sound on every build.
class Noise {
public:
    explicit Noise(uint32_t seed) : _state(seed ? seed : 1u) {}
    double Next() {  // uniform in [-1, 1)
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<double>(_state) / 2147483648.0 - 1.0;
    }

private:
    uint32_t _state;
};

// Adds a decaying sine partial starting at `start` seconds.
void AddPartial(Samples& out, double start, double frequency, double amplitude, double decaySeconds,
                double attackSeconds = 0.002) {
    const size_t first = static_cast<size_t>(std::lround(start * SampleRate));
    for (size_t i = first; i < out.size(); ++i) {
        const double t = TimeOf(i - first);
        const double attack = attackSeconds > 0.0 ? std::min(1.0, t / attackSeconds) : 1.0;
        const double envelope = attack * std::exp(-t / decaySeconds);
        if (envelope < 1e-5 && t > attackSeconds) break;
        out[i] += amplitude * envelope * std::sin(TwoPi * frequency * t);
    }
}

// Scales to the peak level and fades both ends.
Samples Finish(Samples samples, double fadeInSeconds = 0.002, double fadeOutSeconds = 0.02) {
    double peak = 0.0;
    for (double s : samples) peak = std::max(peak, std::abs(s));
    const double gain = peak > 0.0 ? PeakLevel / peak : 0.0;
    const size_t fadeIn = static_cast<size_t>(fadeInSeconds * SampleRate);
    const size_t fadeOut = static_cast<size_t>(fadeOutSeconds * SampleRate);
    for (size_t i = 0; i < samples.size(); ++i) {
        double envelope = 1.0;
        if (i < fadeIn) envelope = static_cast<double>(i) / static_cast<double>(fadeIn);
        const size_t fromEnd = samples.size() - 1 - i;
        if (fromEnd < fadeOut) envelope *= static_cast<double>(fromEnd) / static_cast<double>(fadeOut);
        samples[i] *= gain * envelope;
    }
    return samples;
}

// A countdown tick: a short bright blip with a woody body under it.
Samples StartCountdown() {
    Samples s = Silence(0.16);
    AddPartial(s, 0.0, 1760.0, 1.0, 0.030);
    AddPartial(s, 0.0, 880.0, 0.6, 0.045);
    AddPartial(s, 0.0, 3520.0, 0.15, 0.012);
    return Finish(std::move(s));
}

// A vault door: a heavy low thud, a metallic latch clank, then a slow hinge groan.
Samples VaultOpen() {
    Samples s = Silence(1.5);
    // Thud: a sine whose pitch falls from 90 to 45 Hz.
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const double frequency = 45.0 + 45.0 * std::exp(-t / 0.08);
        phase += TwoPi * frequency / SampleRate;
        s[i] += 1.0 * std::exp(-t / 0.22) * std::min(1.0, t / 0.003) * std::sin(phase);
    }
    // Clank: inharmonic partials of a steel bar.
    for (double f : {417.0, 1133.0, 1871.0, 2663.0}) AddPartial(s, 0.05, f, 0.22, 0.18 * 417.0 / f + 0.03);
    // Groan: filtered noise swept upwards, swelling and fading.
    Noise noise(0x5eed0001u);
    double low = 0.0;
    double hingePhase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        if (t < 0.35) continue;
        const double u = (t - 0.35) / 1.1;
        if (u > 1.0) break;
        low += 0.08 * (noise.Next() - low);
        hingePhase += TwoPi * (110.0 + 60.0 * u) / SampleRate;
        const double swell = std::sin(std::numbers::pi * u);
        s[i] += 0.35 * swell * (0.6 * low + 0.4 * std::sin(hingePhase) * (0.5 + 0.5 * low));
    }
    return Finish(std::move(s), 0.002, 0.08);
}

// Coins: a shower of short, bright, slightly detuned pings.
Samples VaultCoins() {
    Samples s = Silence(1.2);
    Noise jitter(0x5eed0002u);
    double start = 0.0;
    for (int coin = 0; coin < 11; ++coin) {
        const double pitch = 1.0 + 0.06 * jitter.Next();
        const double level = 0.55 + 0.25 * jitter.Next();
        AddPartial(s, start, 2637.0 * pitch, level, 0.10);
        AddPartial(s, start, 3951.0 * pitch, level * 0.6, 0.07);
        AddPartial(s, start, 5274.0 * pitch, level * 0.35, 0.05);
        start += 0.055 + 0.03 * (jitter.Next() + 1.0);
    }
    return Finish(std::move(s), 0.001, 0.1);
}

// An alert: two rising and falling siren sweeps with a buzzy edge.
Samples Alert() {
    Samples s = Silence(1.3);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const double cycle = std::fmod(t, 0.6) / 0.6;
        const double sweep = cycle < 0.5 ? cycle * 2.0 : (1.0 - cycle) * 2.0;
        const double frequency = 650.0 + 650.0 * sweep;
        phase += TwoPi * frequency / SampleRate;
        const double tone = std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.15 * std::sin(3.0 * phase);
        const double envelope = std::min(1.0, t / 0.01) * (t > 1.2 ? std::max(0.0, (1.3 - t) / 0.1) : 1.0);
        s[i] = tone * envelope;
    }
    return Finish(std::move(s), 0.002, 0.03);
}

// The end screen: a rising major arpeggio landing on a held chord.
Samples EndScreen() {
    Samples s = Silence(1.8);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int n = 0; n < 4; ++n) {
        const double start = 0.09 * n;
        const double decay = n == 3 ? 0.6 : 0.35;
        AddPartial(s, start, notes[n], 1.0, decay, 0.004);
        AddPartial(s, start, notes[n] * 2.0, 0.3, decay * 0.6, 0.004);
        AddPartial(s, start, notes[n] * 3.0, 0.12, decay * 0.4, 0.004);
    }
    for (double f : {523.25, 659.25, 783.99}) AddPartial(s, 0.36, f, 0.5, 0.55, 0.02);
    return Finish(std::move(s), 0.002, 0.15);
}

// An unlock chime: two bell strikes a fifth apart.
Samples SkillTreeUnlock() {
    Samples s = Silence(1.4);
    for (const auto& [start, base] : {std::pair{0.0, 987.77}, std::pair{0.12, 1479.98}}) {
        AddPartial(s, start, base, 1.0, 0.45);
        AddPartial(s, start, base * 2.76, 0.35, 0.18);
        AddPartial(s, start, base * 5.40, 0.12, 0.08);
        AddPartial(s, start, base * 0.5, 0.2, 0.3);
    }
    return Finish(std::move(s), 0.001, 0.12);
}

// A soft button click: a muffled tick and a short low knock.
Samples ButtonPress() {
    Samples s = Silence(0.07);
    Noise noise(0x5eed0007u);
    double low = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        low += 0.25 * (noise.Next() - low);
        s[i] += 0.7 * low * std::exp(-t / 0.004);
    }
    AddPartial(s, 0.0, 190.0, 0.8, 0.012, 0.001);
    return Finish(std::move(s), 0.0005, 0.01);
}

void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}

bool WriteWav(const std::filesystem::path& path, const Samples& samples) {
    std::string data;
    data.reserve(samples.size() * 2);
    for (double s : samples) {
        const long value = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        PutLe(data, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(value))), 2);
    }
    std::string file = "RIFF";
    PutLe(file, static_cast<uint32_t>(36 + data.size()), 4);
    file += "WAVEfmt ";
    PutLe(file, 16, 4);
    PutLe(file, 1, 2);  // PCM
    PutLe(file, 1, 2);  // mono
    PutLe(file, SampleRate, 4);
    PutLe(file, SampleRate * 2, 4);  // bytes per second
    PutLe(file, 2, 2);               // block align
    PutLe(file, 16, 2);              // bits per sample
    file += "data";
    PutLe(file, static_cast<uint32_t>(data.size()), 4);
    file += data;

    const std::filesystem::path partial = path.string() + ".partial";
    {
        std::ofstream stream(partial, std::ios::binary | std::ios::trunc);
        stream.write(file.data(), static_cast<std::streamsize>(file.size()));
        if (!stream) return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: SynthesizeSfx OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "SynthesizeSfx: cannot create " << folder << ": " << error.message() << "\n";
        return 1;
    }
    const std::pair<const char*, std::function<Samples()>> sounds[] = {
        {"StartCountdown", StartCountdown}, {"VaultOpen", VaultOpen},
        {"VaultCoins", VaultCoins},         {"Alert", Alert},
        {"EndScreen", EndScreen},           {"SkillTreeUnlock", SkillTreeUnlock},
        {"ButtonPress", ButtonPress},
    };
    for (const auto& [name, make] : sounds) {
        const std::filesystem::path path = folder / (std::string(name) + ".wav");
        if (!WriteWav(path, make())) {
            std::cerr << "SynthesizeSfx: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
