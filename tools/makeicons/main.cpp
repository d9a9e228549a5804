// The desktop icons: the knight's head and shoulders drawn from his figure at each size, in a torch-lit
// medallion, written as <folder>/<N>x<N>/apps/zarvedel.png for every size the menus ask for, or
// with --xpm as the C++ source of the window's own icon.
#include <allegro.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "art/portrait.h"

namespace {

const int ICON_SIZES[] = {32, 48, 64, 128, 256};

struct TPixel {
  float R = 0, G = 0, B = 0, A = 0;  // colour 0..255, not premultiplied; A 0..1
};

class TPicture {
 public:
  explicit TPicture(int size) : Size(size), Pixels(size * size) {}
  TPixel& At(int x, int y) { return Pixels[y * Size + x]; }
  const TPixel& At(int x, int y) const { return Pixels[y * Size + x]; }
  int Size;

 private:
  std::vector<TPixel> Pixels;
};

// A dark disc lit warm from the middle, as the torch lights the dungeon, with the portrait
// clipped to it.
TPicture DrawIcon(int size) {
  const std::vector<TPortraitPixel> portrait = DrawKnightPortrait(size);
  TPicture icon(size);
  const float middle = size / 2.0f, radius = size / 2.0f - std::max(1.0f, size / 64.0f);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float distance = std::hypot(x + 0.5f - middle, y + 0.5f - middle);
      const float inside = std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);  // smooth rim
      if (inside <= 0) continue;
      const float light = std::clamp(1.0f - distance / radius, 0.0f, 1.0f);
      TPixel back{24 + 150 * light * light, 16 + 92 * light * light, 12 + 40 * light * light,
                  inside};
      const bool rim = distance > radius - std::max(1.0f, size / 32.0f);
      if (rim) back = {70, 52, 34, inside};
      const TPortraitPixel& front = portrait[static_cast<size_t>(y) * size + x];
      TPixel& out = icon.At(x, y);
      out.R = back.R + (front.R - back.R) * front.A;
      out.G = back.G + (front.G - back.G) * front.A;
      out.B = back.B + (front.B - back.B) * front.A;
      out.A = inside;
    }
  }
  return icon;
}

void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
      throw std::runtime_error("Can't create " + part);
    if (slash == std::string::npos) return;
  }
}

void WritePng(const TPicture& icon, const std::string& path) {
  std::vector<png_byte> rgba;
  rgba.reserve(icon.Size * icon.Size * 4);
  for (int y = 0; y < icon.Size; ++y) {
    for (int x = 0; x < icon.Size; ++x) {
      const TPixel& p = icon.At(x, y);
      for (float channel : {p.R, p.G, p.B, p.A * 255})
        rgba.push_back(static_cast<png_byte>(std::lround(std::clamp(channel, 0.0f, 255.0f))));
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = icon.Size;
  image.height = icon.Size;
  image.format = PNG_FORMAT_RGBA;
  const std::string part = path + ".part";
  if (!png_image_write_to_file(&image, part.c_str(), 0, rgba.data(), 0, nullptr) ||
      std::rename(part.c_str(), path.c_str()) != 0) {
    std::remove(part.c_str());
    throw std::runtime_error("Can't write " + path + ": " + image.message);
  }
}

// The window's icon is Allegro's X11 icon, XPM data linked into the game.
constexpr int WINDOW_ICON_SIZE = 48;
// The sizes the window also offers as _NET_WM_ICON, which docks and task switchers read.
constexpr int NET_WM_ICON_SIZES[] = {48, 256};

// _NET_WM_ICON's layout: for each size its width and height, then its pixels row by row, each
// 0xAARRGGBB, not premultiplied.
void WriteArgbIcons(std::ostream& out) {
  std::vector<unsigned long> values;
  for (int size : NET_WM_ICON_SIZES) {
    const TPicture icon = DrawIcon(size);
    values.push_back(static_cast<unsigned long>(size));
    values.push_back(static_cast<unsigned long>(size));
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const TPixel& p = icon.At(x, y);
        auto channel = [](float c) {
          return static_cast<unsigned long>(std::lround(std::clamp(c, 0.0f, 255.0f)));
        };
        values.push_back(channel(p.A * 255.0f) << 24 | channel(p.R) << 16 | channel(p.G) << 8 |
                         channel(p.B));
      }
    }
  }
  // Declared first, as the game declares them: a const object is otherwise the file's own.
  out << "extern const unsigned long ZarvedelWindowIconArgb[];\n";
  out << "extern const int ZarvedelWindowIconArgbLength;\n";
  out << "const unsigned long ZarvedelWindowIconArgb[] = {\n";
  for (size_t i = 0; i < values.size(); ++i) {
    char value[16];
    std::snprintf(value, sizeof(value), "0x%08lX,", values[i]);
    out << (i % 8 == 0 ? "    " : " ") << value << (i % 8 == 7 ? "\n" : "");
  }
  out << "\n};\n";
  out << "const int ZarvedelWindowIconArgbLength = " << values.size() << ";\n";
}

void WriteXpmSource(const TPicture& icon, const std::string& path) {
  // Two characters a pixel from 64 that need no escaping in a C string: room for 4096 colours,
  // more than the 48 x 48 pixels can hold.
  static const char DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.,";
  std::map<unsigned, std::string> codes;
  std::vector<std::string> rows;
  for (int y = 0; y < icon.Size; ++y) {
    std::string row;
    for (int x = 0; x < icon.Size; ++x) {
      const TPixel& p = icon.At(x, y);
      if (p.A < 0.5f) {
        row += "  ";
        continue;
      }
      auto channel = [](float c) {
        return static_cast<unsigned>(std::lround(std::clamp(c, 0.0f, 255.0f)));
      };
      const unsigned rgb = channel(p.R) << 16 | channel(p.G) << 8 | channel(p.B);
      auto found = codes.find(rgb);
      if (found == codes.end()) {
        const size_t n = codes.size();
        found = codes.emplace(rgb, std::string{DIGITS[n / 64], DIGITS[n % 64]}).first;
      }
      row += found->second;
    }
    rows.push_back(row);
  }
  std::ofstream out(path);
  out << "// The window's icon, drawn by tools/makeicons from the knight's sprite sheet.\n";
  out << "// Made by the build; do not edit.\n";
  out << "const char* ZarvedelWindowIcon[] = {\n";
  out << "    \"" << icon.Size << " " << icon.Size << " " << codes.size() + 1 << " 2\",\n";
  out << "    \"   c None\",\n";
  for (const auto& [rgb, code] : codes) {
    char colour[16];
    std::snprintf(colour, sizeof(colour), "#%06X", rgb);
    out << "    \"" << code << " c " << colour << "\",\n";
  }
  for (const std::string& row : rows) out << "    \"" << row << "\",\n";
  out << "};\n";
  WriteArgbIcons(out);
  if (!out) throw std::runtime_error("Can't write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  const bool xpm = argc == 3 && std::string(argv[1]) == "--xpm";
  if (argc != 2 && !xpm) {
    std::printf("usage: makeicons <output folder> | makeicons --xpm <source file>\n");
    return 2;
  }
  const std::string folder = argv[argc - 1];
  if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
    std::printf("Can't start Allegro.\n");
    return 1;
  }
  set_color_depth(32);
  try {
    if (xpm) {
      WriteXpmSource(DrawIcon(WINDOW_ICON_SIZE), folder);
      return 0;
    }
    for (int size : ICON_SIZES) {
      const std::string sized =
          folder + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
      MakeFolders(sized);
      WritePng(DrawIcon(size), sized + "/zarvedel.png");
    }
  } catch (const std::exception& e) {
    std::printf("%s\n", e.what());
    return 1;
  }
  return 0;
}
