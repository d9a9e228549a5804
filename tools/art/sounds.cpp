// The thirteen sound effects, synthesised from noise, struck partials and a formant voice.
#include "art/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float RATE = static_cast<float>(SOUND_RATE);

using TWave = std::vector<float>;

// A small fixed-seed generator, so every build makes the same sounds.
class TNoise {
 public:
  explicit TNoise(uint32_t seed) : State(seed * 2654435761u + 12345u) {}
  float Next() {  // -1..1
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return static_cast<float>(State & 0xFFFFFF) / 8388607.5f - 1.0f;
  }

 private:
  uint32_t State;
};

// A two-pole resonator (constant peak gain band-pass) whose centre may move sample by sample.
class TBandPass {
 public:
  float Run(float in, float freq, float q) {
    const float w = 2 * PI * freq / RATE;
    const float alpha = std::sin(w) / (2 * q);
    const float a0 = 1 + alpha;
    const float b0 = alpha / a0, b2 = -alpha / a0;
    const float a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    const float out = b0 * in + b2 * X2 - a1 * Y1 - a2 * Y2;
    X2 = X1;
    X1 = in;
    Y2 = Y1;
    Y1 = out;
    return out;
  }

 private:
  float X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
};

class TLowPass {
 public:
  float Run(float in, float freq) {
    const float k = 1 - std::exp(-2 * PI * freq / RATE);
    Y += k * (in - Y);
    return Y;
  }

 private:
  float Y = 0;
};

int Samples(float seconds) { return static_cast<int>(seconds * RATE); }

float Smooth(float t) { return t * t * (3 - 2 * t); }

// Rises over `attack`, holds, and falls back over `release` (fractions of the length).
float Swell(float t, float attack, float release) {
  if (t < attack) return Smooth(t / attack);
  if (t > 1 - release) return Smooth((1 - t) / release);
  return 1;
}

TWave Envelope(TWave w, float attack, float release);

// A blade cutting the air: noise through a resonance that sweeps up and back down, loudest
// where the sweep tops. `bend` places the top: at the fraction 0.5^(1/bend) of the length (0.8:
// 0.42, early for a quick cut); `swell` is how sharply the level rises to it and falls away.
TWave Whoosh(float seconds, float low, float high, float q, uint32_t seed, float bend = 0.8f,
             float swell = 1.6f) {
  TWave w(Samples(seconds));
  TNoise noise(seed);
  TBandPass band, band2;
  for (size_t i = 0; i < w.size(); ++i) {
    const float t = static_cast<float>(i) / w.size();
    const float sweep = std::sin(PI * std::pow(t, bend));
    const float f = low + (high - low) * sweep;
    const float n = noise.Next();
    const float s = band.Run(n, f, q) + 0.5f * band2.Run(n, f * 1.9f, q * 1.5f);
    w[i] = s * std::pow(sweep, swell);
  }
  return w;
}

// One partial of struck steel: its pitch, its level at the blow, and how long it takes to fall
// by 30 dB.
struct TPartial {
  float Hz, Level, Fall;
};

// Blade on blade: a short crack of bright noise, then partials at no whole-number ratio to each
// other, each dying away exponentially at its own rate. The ones between 3 and 7 kHz ring on;
// the lowest and the highest go within a few hundredths of a second, so the ring is thin and
// high, steel rather than a pot or a bell.
TWave Steel(float seconds, const std::vector<TPartial>& partials, float crackHz, float crack,
            uint32_t seed) {
  TWave w(Samples(seconds));
  TNoise noise(seed);
  TBandPass band;
  constexpr float LN_30DB = 3.4539f;  // ln(10^(30/20))
  for (size_t i = 0; i < w.size(); ++i) {
    const float time = i / RATE;
    float s = 0;
    for (size_t p = 0; p < partials.size(); ++p) {
      const TPartial& q = partials[p];
      // A slow beat, as a real blade has, keeps the ring from sounding like a test tone.
      const float beat = 1 + 0.12f * std::sin(2 * PI * (4 + 1.3f * p) * time);
      s += q.Level * std::exp(-time * LN_30DB / q.Fall) * beat * std::sin(2 * PI * q.Hz * time);
    }
    // The ring builds up under the clash, which has the first milliseconds to itself.
    s *= 1 - std::exp(-time / 0.01f);
    // The clash: broad noise for the first ten milliseconds or so.
    s += crack * std::exp(-time * 200) * band.Run(noise.Next(), crackHz, 0.5f);
    w[i] = s;
  }
  return Envelope(w, 0.001f, 0.25f);
}

// A blow caught on flesh: a low thump falling in pitch under a slap of muffled noise, no ring.
TWave Thud(float seconds, float pitchStart, float pitchEnd, float decay, uint32_t seed) {
  TWave w(Samples(seconds));
  TNoise noise(seed);
  TLowPass pad, pad2;
  float phase = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    const float time = i / RATE;
    const float pitch = pitchEnd + (pitchStart - pitchEnd) * std::exp(-time * 25);
    phase += pitch / RATE;
    phase -= std::floor(phase);
    const float body = std::sin(2 * PI * phase) * std::exp(-time * decay);
    const float slap = pad2.Run(pad.Run(noise.Next(), 800), 800) * 7 * std::exp(-time * 45);
    w[i] = body + slap;
  }
  return Envelope(w, 0.01f, 0.4f);
}

// A voiced sound: a buzzing source with a moving pitch through three formants.
struct TVowel {
  float F1, F2, F3;
};

TWave Voice(float seconds, float pitchStart, float pitchEnd, TVowel from, TVowel to, float rasp,
            float breath, float tremble, uint32_t seed) {
  TWave w(Samples(seconds));
  TNoise noise(seed);
  TBandPass f1, f2, f3;
  TLowPass jitter;
  float phase = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    const float t = static_cast<float>(i) / w.size();
    const float wobble = 1 + 0.03f * std::sin(2 * PI * 5.5f * i / RATE) +
                         0.06f * jitter.Run(noise.Next(), 30) * tremble;
    const float pitch = (pitchStart + (pitchEnd - pitchStart) * t) * wobble;
    phase += pitch / RATE;
    phase -= std::floor(phase);
    // A sawtooth softened at the top, roughened by the rasp.
    float source = 2 * phase - 1;
    source = source * (1 - rasp) + rasp * noise.Next() * (phase < 0.3f ? 1.0f : 0.3f);
    source += breath * noise.Next();
    const float k = Smooth(t);
    const TVowel v{from.F1 + (to.F1 - from.F1) * k, from.F2 + (to.F2 - from.F2) * k,
                   from.F3 + (to.F3 - from.F3) * k};
    w[i] =
        f1.Run(source, v.F1, 5) + 0.6f * f2.Run(source, v.F2, 7) + 0.3f * f3.Run(source, v.F3, 8);
  }
  return w;
}

// Dry clicks of bone on bone: short bright bursts at an uneven rate.
TWave Rattle(float seconds, float rate, uint32_t seed) {
  TWave w(Samples(seconds));
  TNoise noise(seed);
  TBandPass body, knock;
  float next = 0, energy = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    const float time = i / RATE;
    if (time >= next) {
      energy = 0.6f + 0.4f * std::fabs(noise.Next());
      next = time + (0.6f + 0.8f * std::fabs(noise.Next())) / rate;
    }
    energy *= 0.993f;
    const float n = noise.Next() * energy;
    w[i] = body.Run(n, 2300, 6) + 0.8f * knock.Run(n, 900, 5);
  }
  return w;
}

TWave Add(TWave a, const TWave& b, float level = 1) {
  if (a.size() < b.size()) a.resize(b.size(), 0);
  for (size_t i = 0; i < b.size(); ++i) a[i] += level * b[i];
  return a;
}

// Shapes the whole sound with a slow rise and fall.
TWave Envelope(TWave w, float attack, float release) {
  for (size_t i = 0; i < w.size(); ++i)
    w[i] *= Swell(static_cast<float>(i) / w.size(), attack, release);
  return w;
}

// Takes the rumble and any offset off a sound: two one-pole high-pass stages, 12 dB an octave
// below `cutoff`.
TWave HighPass(TWave w, float cutoff) {
  const float a = 1 / (1 + 2 * PI * cutoff / RATE);
  for (int stage = 0; stage < 2; ++stage) {
    float in = 0, out = 0;
    for (float& v : w) {
      out = a * (out + v - in);
      in = v;
      v = out;
    }
  }
  return w;
}

// Takes the hiss off a voice that should sound thick and low.
TWave Muffle(TWave w, float cutoff) {
  TLowPass a, b;
  for (float& v : w) v = b.Run(a.Run(v, cutoff), cutoff);
  return w;
}

// Bubbling: the level pulled down and up at random around 12 times a second.
TWave Gurgle(TWave w, float depth, uint32_t seed) {
  TNoise noise(seed);
  TLowPass slow;
  for (size_t i = 0; i < w.size(); ++i) {
    const float m = slow.Run(noise.Next() > 0.6f ? 1.0f : 0.0f, 14);
    w[i] *= 1 - depth + depth * 2.2f * m;
  }
  return w;
}

// Rounds off the peaks of a sound whose loudest moment is a short spike, so that brought to the
// same peak as the others it is about as loud as they are.
TWave Saturate(TWave w, float drive) {
  float peak = 0;
  for (float v : w) peak = std::max(peak, std::fabs(v));
  if (peak <= 0) return w;
  for (float& v : w) v = std::tanh(drive * v / peak);
  return w;
}

// A few milliseconds of fade at both ends so nothing clicks, then peaks at -3 dB.
SamplePtr Finish(TWave w) {
  const int fade = Samples(0.006f);
  const int n = static_cast<int>(w.size());
  for (int i = 0; i < n; ++i) {
    if (i < fade) w[i] *= static_cast<float>(i) / fade;
    if (n - 1 - i < fade) w[i] *= static_cast<float>(n - 1 - i) / fade;
  }
  float peak = 0;
  for (float v : w) peak = std::max(peak, std::fabs(v));
  const float gain = peak > 0 ? 0.7079f / peak : 0;
  SamplePtr sample(create_sample(16, 0, SOUND_RATE, n));
  auto* data = static_cast<uint16_t*>(sample->data);
  for (int i = 0; i < n; ++i) {
    const int s = static_cast<int>(std::lround(w[i] * gain * 32767));
    data[i] =
        static_cast<uint16_t>(std::clamp(s, -32767, 32767) + 32768);  // Allegro's are unsigned
  }
  return sample;
}

}  // namespace

// How hard a parry's clash is rounded off, so that its ring is as loud as the other sounds.
constexpr float PARRY_DRIVE = 1.0f;

SamplePtr MakeSound(TVoice voice, TSoundKind kind) {
  switch (kind) {
    case TSoundKind::Swing:
      switch (voice) {
        // Loudest at once: a monster answers the blow from the tick it starts, and its pain or
        // parry must come with the swish or after it, not before. Over within the strike.
        case TVoice::Heroes:
          return Finish(Muffle(Whoosh(0.24f, 420, 2100, 3.0f, 11, 0.2f, 3.0f), 2500));
        case TVoice::Skeletons: return Finish(Whoosh(0.24f, 800, 3400, 3.0f, 12));
        case TVoice::Zombies: return Finish(Muffle(Whoosh(0.46f, 140, 650, 1.6f, 13), 1000));
      }
      break;
    case TSoundKind::Parry:
      switch (voice) {
        // Steel on steel: a clash of bright noise, then a high, thin ring.
        case TVoice::Heroes:
          return Finish(Saturate(Steel(0.3f,
                                       {{3390, 0.3f, 0.15f},
                                        {4310, 1.0f, 0.19f},
                                        {5530, 0.5f, 0.18f},
                                        {6440, 0.25f, 0.14f},
                                        {8150, 0.2f, 0.04f}},
                                       2600, 7.0f, 21),
                                 PARRY_DRIVE));
        case TVoice::Skeletons:
          // Bone on a rusty blade: a duller crack and a lower, shorter ring than the sword's,
          // the bone hilt clicking.
          return Finish(
              Saturate(Add(Steel(0.28f,
                                 {{2100, 0.35f, 0.05f},
                                  {3250, 1.0f, 0.15f},
                                  {3640, 0.6f, 0.14f},
                                  {4130, 0.3f, 0.14f}},
                                 3400, 5.0f, 22),
                           Envelope(HighPass(Rattle(0.16f, 60, 23), 1500), 0.02f, 0.5f), 0.3f),
                       PARRY_DRIVE));
        // A thump, not a rumble: the pitch stays above 200 Hz and what lies below is taken off.
        case TVoice::Zombies:
          return Finish(HighPass(Saturate(Muffle(Thud(0.24f, 300, 200, 18, 24), 1400), 4.0f), 160));
      }
      break;
    case TSoundKind::Alert:
      switch (voice) {
        case TVoice::Heroes:
          return Finish(Envelope(
              Voice(0.35f, 190, 150, {400, 1700, 2500}, {730, 1100, 2450}, 0.05f, 0.05f, 0.3f, 31),
              0.1f, 0.35f));
        case TVoice::Skeletons: {
          TWave shriek = Envelope(
              Voice(0.6f, 520, 380, {800, 1900, 3000}, {650, 1500, 2800}, 0.45f, 0.25f, 1.0f, 32),
              0.08f, 0.4f);
          return Finish(Add(shriek, Envelope(Rattle(0.65f, 28, 33), 0.02f, 0.3f), 0.9f));
        }
        case TVoice::Zombies: {
          TWave groan =
              Voice(0.8f, 88, 70, {300, 800, 2300}, {600, 950, 2400}, 0.25f, 0.12f, 1.0f, 34);
          return Finish(
              Saturate(Envelope(Muffle(Gurgle(groan, 0.45f, 35), 1800), 0.2f, 0.35f), 3.0f));
        }
      }
      break;
    // Each pain is over by the time its maker's hurt state is (heroes 0.2 s, skeletons 0.25,
    // zombies 0.4): the next blow that lands is heard, not held back as a restart.
    case TSoundKind::Pain:
      switch (voice) {
        case TVoice::Heroes:
          return Finish(Envelope(
              Voice(0.2f, 165, 110, {650, 1200, 2500}, {450, 900, 2400}, 0.15f, 0.1f, 0.4f, 41),
              0.06f, 0.5f));
        case TVoice::Skeletons: {
          TWave crack = Envelope(Rattle(0.25f, 45, 42), 0.01f, 0.6f);
          TWave hiss = Envelope(
              Voice(0.25f, 330, 240, {700, 1700, 2900}, {550, 1400, 2700}, 0.6f, 0.3f, 1.0f, 43),
              0.1f, 0.5f);
          return Finish(Add(crack, hiss, 0.7f));
        }
        case TVoice::Zombies: {
          TWave grunt =
              Voice(0.4f, 105, 72, {550, 900, 2300}, {380, 800, 2200}, 0.3f, 0.15f, 1.0f, 44);
          return Finish(Envelope(Muffle(Gurgle(grunt, 0.4f, 45), 1600), 0.05f, 0.5f));
        }
      }
      break;
  }
  return nullptr;
}

SamplePtr MakeTorchBearerPain() {
  // Higher and shorter than the knight's grunt, a breathier "ah" than his "uh".
  return Finish(
      Envelope(Voice(0.18f, 235, 170, {800, 1350, 2700}, {620, 1150, 2600}, 0.1f, 0.2f, 0.5f, 46),
               0.05f, 0.5f));
}
