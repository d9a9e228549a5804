// Loaded datafiles compared object by object with what Allegro's own calls load.
#include "datafile_compare.h"

#include <cstring>
#include <utility>
#include <vector>

#include "data/datafile_check.h"

namespace {

// Walks two loaded datafiles side by side and stops at the first mismatch it meets.
// DatafileDifference goes through whole lists, ObjectDifference through a single pair, and both
// compare type and size, then properties, then contents. That order matters: DataDifference casts
// both sides by the type of `a` and reads `a.size` bytes from each, so it must only see pairs
// already found alike in both.
std::string PropertyDifference(const DATAFILE& a, const DATAFILE& b, const std::string& where) {
  for (int p = 0;; ++p) {
    // A missing property table counts as an empty one.
    const bool endA = !a.prop || a.prop[p].type == DAT_END,
               endB = !b.prop || b.prop[p].type == DAT_END;
    // Past this test both lists have ended or neither has, so endA alone can decide below.
    if (endA != endB) return where + ": property count";
    if (endA) return "";
    if (a.prop[p].type != b.prop[p].type || std::string(a.prop[p].dat) != b.prop[p].dat) {
      return where + ": property " + std::to_string(p);
    }
  }
}

std::string DataDifference(const DATAFILE& a, const DATAFILE& b, const std::string& where) {
  if (a.type == DAT_BITMAP) {
    auto* x = static_cast<BITMAP*>(a.dat);
    auto* y = static_cast<BITMAP*>(b.dat);
    if (x->w != y->w || x->h != y->h || bitmap_color_depth(x) != bitmap_color_depth(y))
      return where + ": picture";
    // Compared pixel by pixel, so the memory layout of the rows plays no part.
    for (int py = 0; py < x->h; ++py)
      for (int px = 0; px < x->w; ++px)
        if (getpixel(x, px, py) != getpixel(y, px, py)) return where + ": pixel";
    return "";
  }
  if (a.type == DAT_SAMPLE) {
    auto* x = static_cast<SAMPLE*>(a.dat);
    auto* y = static_cast<SAMPLE*>(b.dat);
    if (x->bits != y->bits || x->stereo != y->stereo || x->freq != y->freq || x->len != y->len) {
      return where + ": sample";
    }
    // `len` counts frames, not bytes: 100 stereo frames of 16 bits make 100 * 2 * 2 = 400 bytes.
    const size_t bytes = x->len * (x->stereo ? 2 : 1) * (x->bits / 8);
    return bytes > 0 && std::memcmp(x->data, y->data, bytes) != 0 ? where + ": sample data" : "";
  }
  if (a.size > 0 && std::memcmp(a.dat, b.dat, static_cast<size_t>(a.size)) != 0)
    return where + ": bytes";
  return "";
}

}  // namespace

std::string DatafileDifference(const DATAFILE* ours, const DATAFILE* allegro, const std::string& at,
                               size_t readCount) {
  // Nested lists still to compare, so a deep file is compared without deep recursion.
  std::vector<std::pair<std::pair<const DATAFILE*, const DATAFILE*>, std::string>> lists = {
      {{ours, allegro}, at}};
  bool top = true;
  while (!lists.empty()) {
    // A copy, not a reference, since pop_back destroys the entry.
    const auto [pair, name] = lists.back();
    lists.pop_back();
    for (size_t i = 0;; ++i) {
      const DATAFILE& a = pair.first[i];
      const DATAFILE& b = pair.second[i];
      const std::string where = name + " object " + std::to_string(i);
      if (a.type != b.type) return where + ": type";
      // The types are equal here, so both lists end together.
      if (a.type == DAT_END) break;
      if (a.size != b.size) return where + ": size";
      const std::string properties = PropertyDifference(a, b, where);
      if (!properties.empty()) return properties;
      // readCount limits the file's own list only, while passed-over types count at any depth.
      // Just `ours` must lack data; what Allegro loaded there is ignored.
      if ((top && i >= readCount) || IsPassedOverType(a.type)) {
        if (a.dat != nullptr) return where + ": read, though passed over";
        continue;
      }
      if (a.dat == nullptr || b.dat == nullptr) return where + ": no data";
      if (a.type == DAT_FILE) {
        // A nested list waits until the current one is finished, and the last one added is taken
        // first, so the difference reported need not be the earliest in the file.
        lists.push_back({{static_cast<DATAFILE*>(a.dat), static_cast<DATAFILE*>(b.dat)}, where});
        continue;
      }
      const std::string data = DataDifference(a, b, where);
      if (!data.empty()) return data;
    }
    // Only the first list taken is the file's own.
    top = false;
  }
  return "";
}

// Unlike DatafileDifference, this has no passed-over objects: missing data on either side is a
// difference.
std::string ObjectDifference(const DATAFILE& ours, const DATAFILE& allegro, const std::string& at) {
  if (ours.type != allegro.type || ours.size != allegro.size) return at + ": type or size";
  const std::string properties = PropertyDifference(ours, allegro, at);
  if (!properties.empty()) return properties;
  if (ours.dat == nullptr || allegro.dat == nullptr) return at + ": no data";
  return DataDifference(ours, allegro, at);
}
