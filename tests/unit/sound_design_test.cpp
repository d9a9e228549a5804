// The generated sounds measured: format and length, the parry's ringing steel, the zombies' low
// voice, the knight's swing, and copies stacked a tick apart as Allegro's mixer adds them up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "art/sounds.h"
#include "testkit.h"
#include "world/sprites.h"

namespace {

using TWave = std::vector<double>;

TWave Wave(const SAMPLE* s) {
  TWave w(s->len);
  const auto* data = static_cast<const uint16_t*>(s->data);
  for (unsigned long i = 0; i < s->len; ++i) w[i] = (data[i] - 32768) / 32768.0;
  return w;
}

struct TMadeSound {
  const char* Name;
  TVoice Voice;
  TSoundKind Kind;
};

const TMadeSound AllSounds[] = {
    {"HeroSwing", TVoice::Heroes, TSoundKind::Swing},
    {"HeroParry", TVoice::Heroes, TSoundKind::Parry},
    {"HeroAlert", TVoice::Heroes, TSoundKind::Alert},
    {"HeroPain", TVoice::Heroes, TSoundKind::Pain},
    {"SkeletonSwing", TVoice::Skeletons, TSoundKind::Swing},
    {"SkeletonParry", TVoice::Skeletons, TSoundKind::Parry},
    {"SkeletonAlert", TVoice::Skeletons, TSoundKind::Alert},
    {"SkeletonPain", TVoice::Skeletons, TSoundKind::Pain},
    {"ZombieSwing", TVoice::Zombies, TSoundKind::Swing},
    {"ZombieParry", TVoice::Zombies, TSoundKind::Parry},
    {"ZombieAlert", TVoice::Zombies, TSoundKind::Alert},
    {"ZombiePain", TVoice::Zombies, TSoundKind::Pain},
};

std::ostream& operator<<(std::ostream& out, const TMadeSound& s) { return out << s.Name; }

TWave Made(TVoice voice, TSoundKind kind) {
  EnsureHeadlessAllegro();
  SamplePtr s = MakeSound(voice, kind);
  return Wave(s.get());
}

// Magnitudes of the first `n` (a power of two) samples from `from` under a Hann window;
// bin k is k * SOUND_RATE / n Hz.
std::vector<double> Spectrum(const TWave& w, size_t from, size_t n) {
  std::vector<std::complex<double>> x(n);
  for (size_t i = 0; i < n; ++i) {
    const double v = from + i < w.size() ? w[from + i] : 0;
    x[i] = v * (0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1)));
  }
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * M_PI / len);
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> turn = 1;
      for (size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * turn;
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
        turn *= step;
      }
    }
  }
  std::vector<double> magnitude(n / 2);
  for (size_t k = 0; k < n / 2; ++k) magnitude[k] = std::abs(x[k]);
  return magnitude;
}

double BinHz(size_t n) { return static_cast<double>(SOUND_RATE) / n; }

// The power-weighted mean frequency of the whole sound.
double Centroid(const TWave& w) {
  size_t n = 1;
  while (n < w.size()) n <<= 1;
  const std::vector<double> m = Spectrum(w, 0, n);
  double weighted = 0, total = 0;
  for (size_t k = 1; k < m.size(); ++k) {
    weighted += k * BinHz(n) * m[k] * m[k];
    total += m[k] * m[k];
  }
  return weighted / total;
}

// Frequencies of the spectral peaks within `floorDb` of the strongest, strongest first.
std::vector<double> Partials(const TWave& w, size_t from, size_t n, double floorDb = 20) {
  const std::vector<double> m = Spectrum(w, from, n);
  const double top = *std::max_element(m.begin(), m.end());
  const double floor = top * std::pow(10.0, -floorDb / 20);
  std::vector<std::pair<double, double>> peaks;
  for (size_t k = 3; k + 3 < m.size(); ++k) {
    bool highest = m[k] >= floor;
    for (size_t j = k - 3; j <= k + 3 && highest; ++j) highest = j == k || m[j] < m[k];
    if (highest) peaks.push_back({m[k], k * BinHz(n)});
  }
  std::sort(peaks.rbegin(), peaks.rend());
  std::vector<double> freqs;
  for (const auto& p : peaks) freqs.push_back(p.second);
  return freqs;
}

// Root mean square of each 5 ms stretch.
std::vector<double> Loudness(const TWave& w) {
  const size_t window = SOUND_RATE / 200;
  std::vector<double> rms;
  for (size_t i = 0; i + window <= w.size(); i += window) {
    double sum = 0;
    for (size_t j = i; j < i + window; ++j) sum += w[j] * w[j];
    rms.push_back(std::sqrt(sum / window));
  }
  return rms;
}

// Seconds from the loudest moment until the sound stays 40 dB below it.
double RingTime(const TWave& w) {
  const std::vector<double> rms = Loudness(w);
  const size_t loudest = std::max_element(rms.begin(), rms.end()) - rms.begin();
  size_t last = loudest;
  for (size_t i = loudest; i < rms.size(); ++i) {
    if (rms[i] > rms[loudest] * 0.01) last = i;
  }
  return (last - loudest) / 200.0;
}

// Seconds from the moment a partial at `hz` is loudest until it stays 30 dB below that, from
// 46 ms windows 5 ms apart (the window's bin and its two neighbours, for a partial between bins).
double PartialFallTime(const TWave& w, double hz) {
  constexpr size_t n = 1024;
  const size_t hop = SOUND_RATE / 200;
  const size_t bin = static_cast<size_t>(std::lround(hz / BinHz(n)));
  std::vector<double> level;
  for (size_t from = 0; from < w.size(); from += hop) {
    const std::vector<double> m = Spectrum(w, from, n);
    level.push_back(std::max({m[bin - 1], m[bin], m[bin + 1]}));
  }
  const size_t loudest = std::max_element(level.begin(), level.end()) - level.begin();
  size_t last = loudest;
  for (size_t i = loudest; i < level.size(); ++i) {
    if (level[i] > level[loudest] * std::pow(10.0, -30.0 / 20)) last = i;
  }
  return (last - loudest) / 200.0;
}

// Root mean square of the loudest 50 ms, in dB of full scale (a full-scale square wave is 0).
double LoudestFiftyMs(const TWave& w) {
  const size_t window = SOUND_RATE / 20;
  double best = 0;
  for (size_t i = 0; i + window <= w.size(); i += SOUND_RATE / 1000) {
    double sum = 0;
    for (size_t j = i; j < i + window; ++j) sum += w[j] * w[j];
    best = std::max(best, sum / window);
  }
  return 10 * std::log10(best);
}

// Seconds from the start to the loudest 5 ms.
double LoudestAt(const TWave& w) {
  const std::vector<double> rms = Loudness(w);
  return (std::max_element(rms.begin(), rms.end()) - rms.begin()) / 200.0;
}

// The magnitude-weighted mean frequency of the whole sound, the way a spectrum analyser shows
// the brightness of a hiss.
double MagnitudeCentroid(const TWave& w) {
  size_t n = 1;
  while (n < w.size()) n <<= 1;
  const std::vector<double> m = Spectrum(w, 0, n);
  double weighted = 0, total = 0;
  for (size_t k = 1; k < m.size(); ++k) {
    weighted += k * BinHz(n) * m[k];
    total += m[k];
  }
  return weighted / total;
}

double Mean(const TWave& w) {
  double sum = 0;
  for (double v : w) sum += v;
  return sum / w.size();
}

// The share of the sound's energy below `hz`.
double EnergyBelow(const TWave& w, double hz) {
  size_t n = 1;
  while (n < w.size()) n <<= 1;
  const std::vector<double> m = Spectrum(w, 0, n);
  double below = 0, total = 0;
  for (size_t k = 0; k < m.size(); ++k) {
    if (k * BinHz(n) < hz) below += m[k] * m[k];
    total += m[k] * m[k];
  }
  return below / total;
}

// Seconds from the start until the sound first reaches half its loudest.
double AttackTime(const TWave& w) {
  const std::vector<double> rms = Loudness(w);
  const double top = *std::max_element(rms.begin(), rms.end());
  size_t i = 0;
  while (rms[i] < top * 0.5) ++i;
  return i / 200.0;
}

// Allegro's mixer as the game drives it: play_sample at volume 127 with a linear pan, eight
// voices, the sum clipped to 16 bits at 44100 Hz; a start that finds every voice busy takes the
// one started longest ago. Returns the left channel of copies of `w` started at `ticks` (10 ms).
constexpr int MIXER_RATE = 44100;
constexpr int MIXER_VOICES = 8;
constexpr double TICK_SECONDS = 0.01;

struct TMix {
  std::vector<double> Left;  // in 16-bit steps, before clipping
  std::vector<size_t> Cuts;  // output positions where a playing copy lost its voice
};

TMix MixCopies(const TWave& w, const std::vector<int>& ticks, int pan) {
  const double gain = 127.0 / 255 * (255 - pan) / 255 * 32768;
  const size_t copyLength = w.size() * MIXER_RATE / SOUND_RATE;
  TMix mix;
  mix.Left.assign(static_cast<size_t>(ticks.back() * TICK_SECONDS * MIXER_RATE) + copyLength, 0);
  struct TCopy {
    size_t Start, End;
  };
  std::vector<TCopy> copies;
  std::vector<size_t> playing;  // indices into copies, oldest first
  for (int tick : ticks) {
    const size_t start = static_cast<size_t>(tick * TICK_SECONDS * MIXER_RATE);
    playing.erase(std::remove_if(playing.begin(), playing.end(),
                                 [&](size_t c) { return copies[c].End <= start; }),
                  playing.end());
    if (static_cast<int>(playing.size()) == MIXER_VOICES) {
      copies[playing.front()].End = start;
      mix.Cuts.push_back(start);
      playing.erase(playing.begin());
    }
    copies.push_back({start, start + copyLength});
    playing.push_back(copies.size() - 1);
  }
  for (const TCopy& v : copies) {
    for (size_t i = v.Start; i < v.End && i < mix.Left.size(); ++i) {
      // Linear interpolation from 22050 Hz, as the mixer's quality setting 2 does.
      const double at = static_cast<double>(i - v.Start) * SOUND_RATE / MIXER_RATE;
      const size_t a = static_cast<size_t>(at);
      const double f = at - a;
      const double s = w[a] * (1 - f) + (a + 1 < w.size() ? w[a + 1] : 0) * f;
      mix.Left[i] += gain * s;
    }
  }
  return mix;
}

double Peak(const std::vector<double>& v) {
  double peak = 0;
  for (double x : v) peak = std::max(peak, std::fabs(x));
  return peak;
}

// How strongly the loudness of a mix beats at the tick rate, over [from, to): the 100 Hz part
// of its 1 ms envelope against the envelope's mean (0 steady, 1 and more a rattle).
double TickBeat(const std::vector<double>& left, size_t from, size_t to) {
  const size_t window = MIXER_RATE / 1000;
  std::complex<double> beat = 0;
  double mean = 0;
  int n = 0;
  for (size_t i = from; i + window <= to; i += window) {
    double sum = 0;
    for (size_t j = i; j < i + window; ++j) sum += left[j] * left[j];
    const double e = std::sqrt(sum / window);
    beat += e * std::polar(1.0, -2 * M_PI * (i - from) / (TICK_SECONDS * MIXER_RATE));
    mean += e;
    ++n;
  }
  return 2 * std::abs(beat) / mean;
}

class SoundFormatTest : public ::testing::TestWithParam<TMadeSound> {};

TEST_P(SoundFormatTest, IsSixteenBitMonoAt22050AndAtMostOneSecond) {
  EnsureHeadlessAllegro();
  SamplePtr s = MakeSound(GetParam().Voice, GetParam().Kind);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(16, s->bits);
  EXPECT_EQ(0, s->stereo);
  EXPECT_EQ(22050, s->freq);
  EXPECT_GT(s->len, 0u);
  EXPECT_LE(s->len, 22050u);
}

// Five of a kind at once: a zombie lair's five calling out, or striking, a tick apart.
TEST_P(SoundFormatTest, FiveCopiesATickApartMidViewDoNotClip) {
  const TWave w = Made(GetParam().Voice, GetParam().Kind);
  const TMix mix = MixCopies(w, {0, 1, 2, 3, 4}, 128);
  EXPECT_LT(Peak(mix.Left), 32767);
}

INSTANTIATE_TEST_SUITE_P(AllTwelve, SoundFormatTest, ::testing::ValuesIn(AllSounds),
                         [](const ::testing::TestParamInfo<TMadeSound>& info) {
                           return std::string(info.param.Name);
                         });

// The parries of blades: the heroes' sword and the skeletons' bone-handled blades.
class BladeParryTest : public ::testing::TestWithParam<TMadeSound> {};

TEST_P(BladeParryTest, IsAnInharmonicClangWithABrightAttackAndAShortRing) {
  const TWave w = Made(GetParam().Voice, GetParam().Kind);
  // The strongest partials of the first 93 ms, against the lowest of them.
  std::vector<double> partials = Partials(w, 0, 2048);
  ASSERT_GE(partials.size(), 3u);
  partials.resize(std::min<size_t>(partials.size(), 5));
  const double lowest = *std::min_element(partials.begin(), partials.end());
  int offRatio = 0;
  for (double f : partials) {
    const double ratio = f / lowest;
    if (std::fabs(ratio - std::round(ratio)) > 0.1) ++offRatio;
  }
  EXPECT_GE(offRatio, 2) << "partials at whole-number ratios sound like a string or a voice";
  // Bright from the first moment: the first 12 ms carry mostly high frequencies.
  const TWave strike(w.begin(), w.begin() + 256);
  EXPECT_GT(Centroid(strike), 2000);
  EXPECT_LE(AttackTime(w), 0.005);
  // A bell would still ring after a second; this is gone well within a third of one.
  EXPECT_LE(RingTime(w), 0.3);
}

// Steel on steel: no partial down where wood or a pot would sound, the brightest partials the
// ones that ring on, for a fifth of a second, and loud from the first moment.
TEST_P(BladeParryTest, RingsLikeSteel) {
  const TWave w = Made(GetParam().Voice, GetParam().Kind);
  // Every peak of the first 93 ms within 30 dB of the strongest, the crack of the blow too.
  const std::vector<double> first = Partials(w, 0, 2048, 30);
  ASSERT_FALSE(first.empty());
  EXPECT_GE(*std::min_element(first.begin(), first.end()), 1800)
      << "a partial below 1.8 kHz makes it a dull tonk";
  // What rings: the partials of the 93 ms after the first 23, once the crack's noise (peaks,
  // but no pitch) has gone.
  const std::vector<double> partials = Partials(w, 512, 2048, 30);
  ASSERT_GE(partials.size(), 3u);
  double shortestInBand = 1e9, longestOutside = 0;
  int inBand = 0;
  for (double f : partials) {
    const double fall = PartialFallTime(w, f);
    if (f >= 3000 && f <= 7000) {
      ++inBand;
      shortestInBand = std::min(shortestInBand, fall);
      EXPECT_GE(fall, 0.12) << "the partial at " << f << " Hz dies too soon to ring";
      EXPECT_LE(fall, 0.25) << "the partial at " << f << " Hz rings on like a bell";
    } else {
      longestOutside = std::max(longestOutside, fall);
    }
  }
  EXPECT_GE(inBand, 2) << "the ring lies between 3 and 7 kHz";
  EXPECT_GT(shortestInBand, longestOutside) << "a partial outside 3..7 kHz rings longer";
  EXPECT_GE(LoudestFiftyMs(w), -14.0);
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, BladeParryTest,
    ::testing::Values(TMadeSound{"HeroParry", TVoice::Heroes, TSoundKind::Parry},
                      TMadeSound{"SkeletonParry", TVoice::Skeletons, TSoundKind::Parry}),
    [](const ::testing::TestParamInfo<TMadeSound>& info) { return std::string(info.param.Name); });

// Zombies have no blade: a parry is a blow caught on flesh, a swing a heavy arm.
TEST(ZombieSounds, ParryIsADullThudAndSwingAHeavyLowWhoosh) {
  const TWave parry = Made(TVoice::Zombies, TSoundKind::Parry);
  const TWave clang = Made(TVoice::Heroes, TSoundKind::Parry);
  EXPECT_LT(Centroid(parry), 300);
  EXPECT_LT(Centroid(parry), Centroid(clang) / 4);
  EXPECT_LE(RingTime(parry), 0.2);

  const TWave swing = Made(TVoice::Zombies, TSoundKind::Swing);
  const TWave sword = Made(TVoice::Heroes, TSoundKind::Swing);
  EXPECT_LT(Centroid(swing), 800);
  EXPECT_LT(Centroid(swing), Centroid(sword) / 2);
  // Heavier, so slower than a sword.
  EXPECT_GT(swing.size(), sword.size());
}

// A blow that lands puts its victim in the hurt state, and no blow hurts him again before it is
// over: a pain no longer than that state is heard for every blow, never held back because the
// last one still plays. (The knight's swing likewise fits his strike, below.)
TEST(PainSounds, EndWithinTheHurtStateOfTheirMaker) {
  EnsureHeadlessAllegro();
  const struct {
    TVoice Voice;
    int HurtTicks;
  } makers[] = {{TVoice::Heroes, 20}, {TVoice::Skeletons, 25}, {TVoice::Zombies, 40}};
  for (const auto& m : makers) {
    SamplePtr pain = MakeSound(m.Voice, TSoundKind::Pain);
    EXPECT_LE(SampleTicks(pain.get()), m.HurtTicks) << "voice " << static_cast<int>(m.Voice);
  }
}

// A thump, not a rumble: high-passed, so no offset and little below 200 Hz.
TEST(ZombieSounds, ParryIsHighPassed) {
  const TWave parry = Made(TVoice::Zombies, TSoundKind::Parry);
  EXPECT_LT(std::fabs(Mean(parry)), 1e-3);
  EXPECT_LE(EnergyBelow(parry, 200), 0.35);
}

// The knight's blade cuts the air at once, loudest within 15 ms (a monster may answer the blow
// in the tick it starts, BlowHeard below), and does not hiss. The whoosh is over before he can
// strike again (a strike takes 25 ticks), so no strike is left silent by the rule that a sample
// still playing is not started again.
TEST(HeroSwing, PeaksAtOnceAndCentresNearTwoKilohertz) {
  EnsureHeadlessAllegro();
  SamplePtr sample = MakeSound(TVoice::Heroes, TSoundKind::Swing);
  const TWave w = Wave(sample.get());
  EXPECT_LE(LoudestAt(w), 0.015);
  EXPECT_NEAR(MagnitudeCentroid(w), 2000, 400) << "no hiss, no thud";
  EXPECT_LE(SampleTicks(sample.get()), 25);
}

// The worst pile-up the mixer can be handed: fourteen copies a tick apart, more than its eight
// voices, mixed at the hard left. (One knight no longer makes it: a parry still playing holds his
// next one back. The copies that lose their voice are cut while the steel still rings; with one
// start per blow that no longer happens between his own parries.)
TEST(HeroParry, FourteenCopiesATickApartStayClean) {
  const TWave w = Made(TVoice::Heroes, TSoundKind::Parry);
  std::vector<int> ticks;
  for (int i = 0; i < 14; ++i) ticks.push_back(i);
  const TMix mix = MixCopies(w, ticks, 0);
  EXPECT_LT(Peak(mix.Left), 32767) << "the stack clips";
  // While they pile up, the loudness must not rattle at the tick rate.
  const size_t tick = static_cast<size_t>(TICK_SECONDS * MIXER_RATE);
  EXPECT_LT(TickBeat(mix.Left, 4 * tick, 14 * tick), 0.5);
  EXPECT_EQ(6u, mix.Cuts.size()) << "eight voices: the first six copies lose theirs";
}

}  // namespace

namespace {

// ---- Blows heard in their order, parries told apart.

// Energy of [from, from + length) of a wave in the band [low, high) Hz, from one Hann-windowed
// spectrum of the stretch.
double BandEnergy(const TWave& w, size_t from, size_t length, double low, double high) {
  size_t n = 1;
  while (n < length) n <<= 1;
  TWave part(n, 0);
  for (size_t i = 0; i < length && from + i < w.size(); ++i) part[i] = w[from + i];
  const std::vector<double> m = Spectrum(part, 0, n);
  double sum = 0;
  for (size_t k = 1; k < m.size(); ++k) {
    const double hz = k * BinHz(n);
    if (hz >= low && hz < high) sum += m[k] * m[k];
  }
  return sum;
}

// The octave band, of those from 100 Hz up, that holds most of a stretch's energy.
std::pair<double, double> LoudestOctave(const TWave& w, size_t from, size_t length) {
  std::pair<double, double> best{100, 200};
  double most = -1;
  for (double low = 100; low < 11025; low *= 2) {
    const double e = BandEnergy(w, from, length, low, low * 2);
    if (e > most) {
      most = e;
      best = {low, low * 2};
    }
  }
  return best;
}

struct TReaction {
  const char* Name;
  TVoice Voice;
  TSoundKind Kind;
};

void PrintTo(const TReaction& r, std::ostream* os) { *os << r.Name; }

// What a monster answers the knight's blow with: its pain or its parry.
const TReaction Reactions[] = {{"SkeletonPain", TVoice::Skeletons, TSoundKind::Pain},
                               {"SkeletonParry", TVoice::Skeletons, TSoundKind::Parry},
                               {"ZombiePain", TVoice::Zombies, TSoundKind::Pain},
                               {"ZombieParry", TVoice::Zombies, TSoundKind::Parry}};

class BlowHeard : public ::testing::TestWithParam<TReaction> {};

// A monster finds the knight's strike box in any of the ten ticks it lives, the first being
// the tick his swing starts. Whenever it answers, its answer peaks with the whoosh or after it
// (a thud heard before the swish reads backwards), and stands 3 dB over the whoosh in its own
// loudest octave over its first 60 ms, so the whoosh does not mask it.
TEST_P(BlowHeard, AfterTheWhooshAndAboveIt) {
  constexpr double MOST_EARLY = 0.015, LEAST_OVER_DB = 3, WINDOW = 0.06;
  const TWave whoosh = Made(TVoice::Heroes, TSoundKind::Swing);
  const TWave reaction = Made(GetParam().Voice, GetParam().Kind);
  const double whooshPeak = LoudestAt(whoosh), reactionPeak = LoudestAt(reaction);
  const size_t window = static_cast<size_t>(WINDOW * SOUND_RATE);
  const auto band = LoudestOctave(reaction, 0, window);
  const double own = BandEnergy(reaction, 0, window, band.first, band.second);
  for (int tick = 0; tick < 10; ++tick) {
    const double start = tick * TICK_SECONDS;
    EXPECT_GE(start + reactionPeak, whooshPeak - MOST_EARLY)
        << "started at tick " << tick << ", it peaks at " << start + reactionPeak
        << " s, the whoosh at " << whooshPeak << " s";
    const size_t at = static_cast<size_t>(start * SOUND_RATE);
    const double masking = BandEnergy(whoosh, at, window, band.first, band.second);
    EXPECT_GE(10 * std::log10(own / std::max(masking, 1e-12)), LEAST_OVER_DB)
        << "started at tick " << tick << ", in " << band.first << ".." << band.second << " Hz";
  }
}

INSTANTIATE_TEST_SUITE_P(KnightsBlow, BlowHeard, ::testing::ValuesIn(Reactions),
                         [](const ::testing::TestParamInfo<TReaction>& info) {
                           return std::string(info.param.Name);
                         });

// The share of a stretch's energy that lies away from the given partials (farther than
// `reach` Hz from every one of them).
double ShareOffPartials(const TWave& w, size_t from, size_t length,
                        const std::vector<double>& partials, double reach) {
  size_t n = 1;
  while (n < length) n <<= 1;
  TWave part(n, 0);
  for (size_t i = 0; i < length && from + i < w.size(); ++i) part[i] = w[from + i];
  const std::vector<double> m = Spectrum(part, 0, n);
  double off = 0, all = 0;
  for (size_t k = 1; k < m.size(); ++k) {
    const double hz = k * BinHz(n);
    bool near = false;
    for (double p : partials) near = near || std::fabs(hz - p) <= reach * p;
    if (!near) off += m[k] * m[k];
    all += m[k] * m[k];
  }
  return off / all;
}

// The two blades' parries tell apart: one is clearly brighter than the other, or much of one
// lies where the other has no partial.
TEST(BladeParries, TheKnightsAndTheSkeletonsSoundApart) {
  constexpr double LEAST_CENTROID_RATIO = 1.25, LEAST_OFF = 0.3, REACH = 0.1;
  const TWave knight = Made(TVoice::Heroes, TSoundKind::Parry);
  const TWave skeleton = Made(TVoice::Skeletons, TSoundKind::Parry);
  const double a = Centroid(knight), b = Centroid(skeleton);
  const double ratio = std::max(a, b) / std::min(a, b);
  const std::vector<double> knightPartials = Partials(knight, 512, 2048, 30);
  const std::vector<double> skeletonPartials = Partials(skeleton, 512, 2048, 30);
  const double knightOff = ShareOffPartials(knight, 0, knight.size(), skeletonPartials, REACH);
  const double skeletonOff = ShareOffPartials(skeleton, 0, skeleton.size(), knightPartials, REACH);
  EXPECT_TRUE(ratio >= LEAST_CENTROID_RATIO || knightOff >= LEAST_OFF || skeletonOff >= LEAST_OFF)
      << "centroids " << a << " and " << b << " Hz; off the other's partials " << knightOff
      << " and " << skeletonOff;
}

// A clash, not a chime: the first 10 ms of a blade's parry are mostly noise, away from the
// partials that ring on after it.
TEST_P(BladeParryTest, StartsWithANoiseBurst) {
  constexpr double LEAST_NOISE = 0.5, REACH = 0.06;
  const TWave w = Made(GetParam().Voice, GetParam().Kind);
  const std::vector<double> partials = Partials(w, 512, 2048, 30);
  const double noise = ShareOffPartials(w, 0, SOUND_RATE / 100, partials, REACH);
  EXPECT_GE(noise, LEAST_NOISE) << "of the first 10 ms";
}

// How loud the ear finds a frequency against 1 kHz (the A-weighting curve), as a power ratio.
double EarWeight(double hz) {
  const double f2 = hz * hz;
  const double ra = 12194.0 * 12194.0 * f2 * f2 /
                    ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) *
                     (f2 + 12194.0 * 12194.0));
  const double gain = ra * std::pow(10.0, 2.0 / 20);
  return gain * gain;
}

// The loudness of the loudest 46 ms as the ear weighs it, in dB (5 ms steps).
double HeardLoudness(const TWave& w) {
  constexpr size_t n = 1024;
  double best = 1e-30;
  for (size_t from = 0; from + n / 2 < w.size(); from += SOUND_RATE / 200) {
    const std::vector<double> m = Spectrum(w, from, n);
    double sum = 0;
    for (size_t k = 1; k < m.size(); ++k) sum += EarWeight(k * BinHz(n)) * m[k] * m[k];
    best = std::max(best, sum);
  }
  return 10 * std::log10(best);
}

// Every sample is about as loud to the ear as the others, the zombie's dull parry among them:
// within 4 dB of the middle of them all.
TEST(Loudness, EverySampleWithinFourDecibelsOfTheMiddle) {
  constexpr double MOST_APART_DB = 4;
  std::vector<double> levels;
  for (const TMadeSound& s : AllSounds) levels.push_back(HeardLoudness(Made(s.Voice, s.Kind)));
  std::vector<double> sorted = levels;
  std::sort(sorted.begin(), sorted.end());
  const double middle = (sorted[5] + sorted[6]) / 2;
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_NEAR(middle, levels[i], MOST_APART_DB) << AllSounds[i].Name;
  }
}

}  // namespace
