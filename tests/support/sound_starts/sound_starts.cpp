// Finds where the samples of a sound.dat start in a recording of the game, and at which pan.
//
//   sound_starts <recording.wav> <sound.dat>
//
// prints one line per start found, in order: "<seconds> <object name> <pan 0..255>". Used by the
// end-to-end sound test. The recording is what Allegro's mixer wrote through ALSA's file plugin:
// 16-bit stereo, each sample the sum of the voices playing, a voice a copy of a sample scaled by
// its left and right volume. Going through the recording in order, wherever the sound gets
// suddenly louder, each sample is tried at each position near there: the one whose copy accounts
// for most of what is heard is taken as started, its copy (at the volumes that fit it best) is
// taken out of the recording, and the search goes on in what is left.
#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct TRecording {
  int Rate = 0;
  std::vector<double> Left, Right;
};

uint32_t Le32(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The file plugin may leave the data chunk's size unwritten or too large: the data runs to the
// end of the file. It also stores Allegro's unsigned samples under a header that says signed, so
// silence reads as -32768: whichever value is most common in the first second is silence.
TRecording ReadRecording(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("can't open " + path);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF") {
    throw std::runtime_error(path + " is not a WAV file");
  }
  TRecording r;
  int channels = 0, bits = 0;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id(b.begin() + at, b.begin() + at + 4);
    const size_t size = Le32(b, at + 4);
    const size_t body = at + 8;
    if (id == "fmt " && body + 16 <= b.size()) {
      channels = b[body + 2] | (b[body + 3] << 8);
      r.Rate = static_cast<int>(Le32(b, body + 4));
      bits = b[body + 14] | (b[body + 15] << 8);
    } else if (id == "data") {
      if (channels != 2 || bits != 16) throw std::runtime_error("not 16-bit stereo");
      const size_t end = size == 0 || body + size > b.size() ? b.size() : body + size;
      std::vector<int> raw;
      for (size_t i = body; i + 1 < end; i += 2)
        raw.push_back(static_cast<int16_t>(b[i] | (b[i + 1] << 8)));
      std::map<int, size_t> counts;
      for (size_t i = 0; i < raw.size() && i < static_cast<size_t>(2 * r.Rate); ++i)
        ++counts[raw[i]];
      int zero = 0;
      size_t most = 0;
      for (const auto& c : counts) {
        if (c.second > most) {
          most = c.second;
          zero = c.first;
        }
      }
      for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        const int l = zero == -32768 ? (raw[i] & 0xFFFF) - 32768 : raw[i];
        const int rr = zero == -32768 ? (raw[i + 1] & 0xFFFF) - 32768 : raw[i + 1];
        r.Left.push_back(l);
        r.Right.push_back(rr);
      }
      return r;
    }
    at = body + size + (size & 1);
  }
  throw std::runtime_error(path + " holds no sound data");
}

struct TTemplate {
  std::string Name;
  std::vector<double> Wave;  // at the recording's rate, in 16-bit steps
  size_t Anchor = 0;         // where it first gets loud: the rise a start shows in the recording
  double WindowEnergy = 0;   // of the compared stretch from the anchor on
};

// A start is recognised by its first 10 ms from the anchor, and its volumes are fitted there too,
// before a copy started a tick later comes in.
constexpr double WINDOW_SECONDS = 0.01;
constexpr double FIT_SECONDS = 0.01;
// How far on from a rise the search reaches, and how near a start of the same sample another
// one is taken for what is left of it: a voice matches itself a pitch period off, and starts come
// a mixing (about 11 ms) apart at the least. A sample started again on every tick still shows,
// as starts 20 ms apart.
constexpr size_t SEARCH_MS = 16;
constexpr size_t SAME_START_MS = 15;
// The share of what is heard near a start that a copy must account for.
constexpr double LEAST_SHARE = 0.8;
// A voice matches itself a pitch period off over a few milliseconds, but not over 40 as its pitch
// glides: there the copy must still account for more than half of what is heard.
constexpr double CONFIRM_SECONDS = 0.04;
constexpr double LEAST_CONFIRMED_SHARE = 0.5;

// Allegro's samples are unsigned; the mixer steps through them by linear interpolation.
std::vector<TTemplate> ReadTemplates(const std::string& path, int rate) {
  DATAFILE* data = load_datafile(path.c_str());
  if (data == nullptr) throw std::runtime_error("can't read " + path);
  std::vector<TTemplate> templates;
  const size_t window = static_cast<size_t>(rate * WINDOW_SECONDS);
  for (int i = 0; data[i].type != DAT_END; ++i) {
    if (data[i].type != DAT_SAMPLE) continue;
    const SAMPLE* s = static_cast<const SAMPLE*>(data[i].dat);
    std::vector<double> own(s->len);
    for (unsigned long j = 0; j < s->len; ++j) {
      own[j] = s->bits == 16 ? static_cast<const uint16_t*>(s->data)[j] - 32768.0
                             : (static_cast<const uint8_t*>(s->data)[j] - 128.0) * 256;
    }
    TTemplate t;
    t.Name = get_datafile_property(&data[i], DAT_ID('N', 'A', 'M', 'E'));
    const size_t n = static_cast<size_t>(static_cast<double>(s->len) * rate / s->freq);
    for (size_t j = 0; j < n; ++j) {
      const double pos = static_cast<double>(j) * s->freq / rate;
      const size_t a = static_cast<size_t>(pos);
      const double f = pos - a;
      t.Wave.push_back(own[a] * (1 - f) + (a + 1 < own.size() ? own[a + 1] : 0) * f);
    }
    // The anchor: the first 1 ms whose level reaches a tenth of the loudest 1 ms.
    const size_t ms = rate / 1000;
    std::vector<double> level;
    for (size_t j = 0; j + ms <= t.Wave.size(); j += ms) {
      double e = 0;
      for (size_t k = j; k < j + ms; ++k) e += t.Wave[k] * t.Wave[k];
      level.push_back(e);
    }
    if (level.empty()) continue;  // shorter than 1 ms: nothing to find
    const double top = *std::max_element(level.begin(), level.end());
    size_t first = 0;
    while (level[first] < top * 0.01) ++first;
    t.Anchor = first * ms;
    for (size_t k = t.Anchor; k < t.Anchor + window && k < t.Wave.size(); ++k) {
      t.WindowEnergy += t.Wave[k] * t.Wave[k];
    }
    templates.push_back(std::move(t));
  }
  unload_datafile(data);
  return templates;
}

double Energy(const TRecording& r, size_t from, size_t to) {
  double e = 0;
  for (size_t i = from; i < to && i < r.Left.size(); ++i)
    e += r.Left[i] * r.Left[i] + r.Right[i] * r.Right[i];
  return e;
}

struct TFit {
  double Share = 0;  // of the recording's energy over the window that the copy accounts for
  double LeftGain = 0, RightGain = 0;
};

// The copy of `t` started at `start` fitted to the recording over [from, to) of the template.
TFit Fit(const TRecording& r, const TTemplate& t, size_t start, size_t from, size_t to) {
  double l = 0, rr = 0, tt = 0, total = 0;
  for (size_t k = from; k < to && k < t.Wave.size() && start + k < r.Left.size(); ++k) {
    const double v = t.Wave[k];
    l += r.Left[start + k] * v;
    rr += r.Right[start + k] * v;
    tt += v * v;
    total += r.Left[start + k] * r.Left[start + k] + r.Right[start + k] * r.Right[start + k];
  }
  TFit fit;
  if (tt <= 0 || total <= 0) return fit;
  fit.LeftGain = l / tt;
  fit.RightGain = rr / tt;
  fit.Share = (l * l + rr * rr) / tt / total;
  return fit;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s recording.wav sound.dat\n", argv[0]);
    return 2;
  }
  try {
    if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0) throw std::runtime_error("no Allegro");
    TRecording r = ReadRecording(argv[1]);
    const std::vector<TTemplate> templates = ReadTemplates(argv[2], r.Rate);
    const size_t ms = r.Rate / 1000;
    const size_t window = static_cast<size_t>(r.Rate * WINDOW_SECONDS);
    const size_t fitLength = static_cast<size_t>(r.Rate * FIT_SECONDS);
    struct TFound {
      const TTemplate* Sample;
      size_t At;
    };
    std::vector<TFound> found;
    // Quieter than this (a 1 ms stretch at about -60 dB of full scale) is silence.
    const double floor = 2.0 * ms * 32.0 * 32.0;
    for (size_t b = 4; (b + 1) * ms < r.Left.size(); ++b) {
      const double now = Energy(r, b * ms, (b + 1) * ms);
      const double before = Energy(r, (b - 4) * ms, b * ms) / 4;
      if (now < floor || now < 1.6 * before) continue;
      // Something begins around here. The search reaches on, so that two sounds starting
      // together, or one rising slowly, are found where they fit best, not where the rise
      // first shows.
      double best = 0;
      const TTemplate* sample = nullptr;
      size_t at = 0;
      for (const TTemplate& t : templates) {
        for (size_t rise = (b - 1) * ms; rise < (b + SEARCH_MS) * ms; ++rise) {
          if (rise < t.Anchor) continue;
          const size_t start = rise - t.Anchor;
          // What is left of a copy already taken out is not a start of its own; copies that
          // start in one mixing are one copy, at their summed volumes.
          const bool taken = std::any_of(found.begin(), found.end(), [&](const TFound& f) {
            return f.Sample == &t &&
                   (f.At > start ? f.At - start : start - f.At) < SAME_START_MS * ms;
          });
          if (taken) continue;
          const TFit fit = Fit(r, t, start, t.Anchor, t.Anchor + window);
          if (fit.LeftGain < 0 || fit.RightGain < 0) continue;
          if (fit.Share > best) {
            best = fit.Share;
            sample = &t;
            at = start;
          }
        }
      }
      if (sample == nullptr || best < LEAST_SHARE) continue;
      const size_t confirm = static_cast<size_t>(r.Rate * CONFIRM_SECONDS);
      if (Fit(r, *sample, at, sample->Anchor, sample->Anchor + confirm).Share <
          LEAST_CONFIRMED_SHARE) {
        continue;
      }
      // Volumes fitted near the start, where later sounds disturb them least; then the copy is
      // taken out.
      const TFit near = Fit(r, *sample, at, sample->Anchor, sample->Anchor + fitLength);
      const double gl = std::max(0.0, near.LeftGain), gr = std::max(0.0, near.RightGain);
      for (size_t k = 0; k < sample->Wave.size() && at + k < r.Left.size(); ++k) {
        r.Left[at + k] -= gl * sample->Wave[k];
        r.Right[at + k] -= gr * sample->Wave[k];
      }
      found.push_back({sample, at});
      const int pan = gl + gr > 0 ? static_cast<int>(std::lround(255 * gr / (gl + gr))) : 128;
      std::printf("%.4f %s %d %.2f\n", static_cast<double>(at) / r.Rate, sample->Name.c_str(), pan,
                  best);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
END_OF_MAIN()
