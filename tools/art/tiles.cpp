// The tile set: stone-flag floors, dark rock tops with bevelled rims, and brick front faces
// three tiles tall, drawn pixel by pixel from periodic noise so that neighbours join seamlessly.
#include "art/tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "world/tile_roles.h"

namespace {

constexpr int T = 64;  // tile edge

struct TColour {
  float R = 0, G = 0, B = 0;
};

TColour Scale(TColour c, float f) { return {c.R * f, c.G * f, c.B * f}; }
TColour Mix(TColour a, TColour b, float t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

using TCanvas = TColour[T][T];  // [y][x]

uint32_t Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^
               static_cast<uint32_t>(seed) * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

float Hash01(int x, int y, int seed) {
  return static_cast<float>(Hash(x, y, seed) & 0xFFFF) / 65535.0f;
}

int Wrap(int v) { return ((v % T) + T) % T; }

// Value noise with period 64 on both axes, so every tile edge meets its neighbour's.
float PeriodicNoise(int x, int y, int cell, int seed) {
  const int cells = T / cell;
  const int cx = Wrap(x) / cell, cy = Wrap(y) / cell;
  const float fx = static_cast<float>(Wrap(x) % cell) / cell;
  const float fy = static_cast<float>(Wrap(y) % cell) / cell;
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  auto at = [&](int i, int j) { return Hash01((cx + i) % cells, (cy + j) % cells, seed); };
  const float top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
  const float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
  return top + (bottom - top) * sy;
}

float Grain(int x, int y, int seed) {
  return 0.5f * PeriodicNoise(x, y, 16, seed) + 0.3f * PeriodicNoise(x, y, 8, seed + 1) +
         0.2f * PeriodicNoise(x, y, 4, seed + 2);
}

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// ---- Floor: stone flags. Every flag ends at the tile edge, so the variants mix freely.

struct TRect {
  int X0, Y0, X1, Y1;
};

const std::vector<TRect>& FlagLayout(int variant) {
  static const std::vector<TRect> layouts[5] = {
      {{0, 0, 64, 64}},
      {{0, 0, 64, 34}, {0, 34, 64, 64}},
      {{0, 0, 38, 64}, {38, 0, 64, 64}},
      {{0, 0, 40, 40}, {40, 0, 64, 40}, {0, 40, 64, 64}},
      {{0, 0, 64, 22}, {0, 22, 26, 64}, {26, 22, 64, 64}},
  };
  return layouts[variant % 5];
}

const TColour FLOOR_STONE{96, 91, 86};

// Zero along the tile's edges, so whatever it weights never shows a seam.
float EdgeWindow(int x, int y) {
  return std::sin(3.14159f * (x + 0.5f) / T) * std::sin(3.14159f * (y + 0.5f) / T);
}

void DrawFloor(TCanvas& c, int variant) {
  const auto& flags = FlagLayout(variant);
  for (int y = 0; y < T; ++y) {
    for (int x = 0; x < T; ++x) {
      int index = 0;
      for (size_t i = 0; i < flags.size(); ++i) {
        const TRect& r = flags[i];
        if (x >= r.X0 && x < r.X1 && y >= r.Y0 && y < r.Y1) index = static_cast<int>(i);
      }
      const TRect& r = flags[index];
      const float tint = 0.95f + 0.08f * Hash01(index, variant, 17);
      const float warm = Hash01(index, variant, 23) * 6 - 3;
      TColour stone{FLOOR_STONE.R * tint + warm, FLOOR_STONE.G * tint, FLOOR_STONE.B * tint - warm};
      // Fine grain shared by all floors, and wear of each variant's own that fades at the edges.
      const float wear = (PeriodicNoise(x, y, 32, 50 + variant) - 0.5f) * EdgeWindow(x, y);
      stone = Scale(stone, 0.9f + 0.18f * Grain(x, y, 3) + 0.16f * wear);
      if (Hash01(x, y, 91 + variant) > 0.988f) stone = Scale(stone, 0.82f);  // pits
      // Flags catch light on their upper left, fall off to the lower right.
      const int left = x - r.X0, top = y - r.Y0, right = r.X1 - 1 - x, bottom = r.Y1 - 1 - y;
      if (left == 1 || top == 1) stone = Scale(stone, 1.08f);
      if (right == 1 || bottom == 1) stone = Scale(stone, 0.88f);
      if (left == 0 || top == 0 || right == 0 || bottom == 0) stone = Scale(stone, 0.58f);
      c[y][x] = stone;
    }
  }
  // A hairline crack across the big slab of some variants.
  if (variant == 0 || variant == 3) {
    const TRect& r = flags[variant == 3 ? 2 : 0];
    float px = r.X0 + 9.0f, py = r.Y0 + (variant == 3 ? 6.0f : 14.0f);
    for (int step = 0; step < 60; ++step) {
      const int ix = static_cast<int>(px), iy = static_cast<int>(py);
      if (ix <= r.X0 + 2 || ix >= r.X1 - 3 || iy <= r.Y0 + 2 || iy >= r.Y1 - 3) break;
      c[iy][ix] = Scale(c[iy][ix], 0.68f);
      px += 0.9f;
      py += 0.35f + (Hash01(step, variant, 5) - 0.5f) * 1.3f;
    }
  }
}

// ---- Rock top: dark cobbled rock, one periodic cell pattern shared by every wall tile, so any
// two rock tops meet without a seam.

const TColour ROCK{70, 63, 60};

void DrawRock(TCanvas& c) {
  constexpr int POINTS = 7;
  float px[POINTS], py[POINTS];
  for (int i = 0; i < POINTS; ++i) {
    px[i] = Hash01(i, 0, 41) * T;
    py[i] = Hash01(i, 1, 41) * T;
  }
  for (int y = 0; y < T; ++y) {
    for (int x = 0; x < T; ++x) {
      float d1 = 1e9f, d2 = 1e9f;
      int nearest = 0;
      for (int i = 0; i < POINTS; ++i) {
        for (int oy = -1; oy <= 1; ++oy) {
          for (int ox = -1; ox <= 1; ++ox) {
            const float dx = x + 0.5f - (px[i] + ox * T), dy = y + 0.5f - (py[i] + oy * T);
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < d1) {
              d2 = d1;
              d1 = d;
              nearest = i;
            } else if (d < d2) {
              d2 = d;
            }
          }
        }
      }
      const float edge = d2 - d1;  // small near the cracks between cobbles
      float shade = 0.82f + 0.22f * Grain(x, y, 7) + 0.1f * Hash01(nearest, 0, 9) +
                    0.12f * PeriodicNoise(x, y, 32, 8);
      if (edge < 1.6f)
        shade *= 0.66f;
      else if (edge < 3.0f)
        shade *= 0.86f;
      // Cobbles are domed: lighter towards their middles.
      shade *= 0.92f + 0.12f * Clamp01(1.0f - d1 / 18.0f);
      c[y][x] = Scale(ROCK, shade);
    }
  }
}

// A rim: the bevelled edge of a rock top where it drops to floor. d is the distance in
// pixels from the drop; negative is floor.
void ApplyRim(TColour& px, float d) {
  if (d < 0) return;
  if (d < 2) px = {24, 21, 21};
  // The lit bevel is worn smooth: the cracks between the cobbles barely show on it, so a
  // crack meeting a tile's edge leaves no notch where two rim tiles join.
  else if (d < 6)
    px = Mix(Scale(Mix(px, ROCK, 0.75f), 1.65f), TColour{150, 138, 124}, 0.35f);
  else if (d < 8)
    px = Scale(px, 0.75f);
}

enum TSide { NORTH = 1, EAST = 2, WEST = 4 };

// Rock top with rims on the given sides; an outer corner is rounded where two rims meet.
void DrawRockWithRims(TCanvas& c, int sides, const TCanvas* floor) {
  DrawRock(c);
  for (int y = 0; y < T; ++y) {
    for (int x = 0; x < T; ++x) {
      float d = 1e9f;
      if (sides & NORTH) d = std::min(d, static_cast<float>(y));
      if (sides & EAST) d = std::min(d, static_cast<float>(T - 1 - x));
      if (sides & WEST) d = std::min(d, static_cast<float>(x));
      constexpr float R = 6;
      const bool corner = (sides & NORTH) && (sides & (EAST | WEST));
      if (corner) {
        const float ex = (sides & WEST) ? x : T - 1 - x;
        if (ex < R && y < R) d = R - std::sqrt((R - ex) * (R - ex) + (R - y) * (R - y));
      }
      if (d < 0 && floor) {
        c[y][x] = (*floor)[y][x];
        continue;
      }
      ApplyRim(c[y][x], d);
    }
  }
}

// A chipped stretch of a rim, to tell the two variants of a rim apart without a seam.
void ChipRim(TCanvas& c, TSide side, int at) {
  for (int k = 0; k < 7; ++k) {
    for (int d = 2; d < 6; ++d) {
      const int along = at + k;
      const int x = side == NORTH ? along : side == EAST ? T - 1 - d : d;
      const int y = side == NORTH ? d : along;
      c[y][x] = Scale(c[y][x], d == 2 || k == 0 || k == 6 ? 0.6f : 0.78f);
    }
  }
}

// The inner corner left where a rim comes down to meet an upper edge running off sideways:
// the two rims join in the tile's top corner on `side`.
void ApplyInnerCorner(TCanvas& c, TSide side) {
  for (int y = 0; y < T; ++y) {
    for (int x = 0; x < T; ++x) {
      const int ex = side == EAST ? T - 1 - x : x;
      ApplyRim(c[y][x], static_cast<float>(std::max(ex, y)));
    }
  }
}

// ---- Front face: brick courses over three tiles; face y runs 0..191 from the block top down.

constexpr int FACE_HEIGHT = 3 * T;
constexpr int COPING = 10;  // the lit edge of the top and its shadow line, above the bricks
constexpr int COURSE = 16;
constexpr int BRICK = 32;
const TColour BRICK_COLOUR{132, 106, 86};
const TColour FACE_MORTAR{58, 48, 42};

// End: how the face finishes on the tile's left or right, if at all.
enum TEnd { NO_END, OPEN_LEFT, OPEN_RIGHT, WALL_LEFT, WALL_RIGHT };

void DrawFace(TCanvas& c, int band, int variant, TEnd end) {
  for (int y = 0; y < T; ++y) {
    const int fy = band * T + y;
    for (int x = 0; x < T; ++x) {
      TColour px;
      if (fy < 6) {
        px =
            Mix(Scale(ROCK, 1.65f * (0.9f + 0.2f * Grain(x, y, 7))), TColour{150, 138, 124}, 0.35f);
      } else if (fy < COPING - 2) {
        px = {24, 21, 21};
      } else if (fy < COPING) {
        px = Scale(FACE_MORTAR, 0.7f);
      } else {
        const int course = (fy - COPING) / COURSE, cy = (fy - COPING) % COURSE;
        const int offset = (course % 2) * (BRICK / 2);
        const int bx = (x + offset) % T;
        const int id = bx / BRICK, cx = bx % BRICK;
        // The brick that straddles the tile edge must look the same from both tiles.
        const bool straddles = offset != 0 && id == 0;
        const int key = straddles ? 0 : variant + 1;
        const float tint = 0.84f + 0.24f * Hash01(course * 2 + id, key, 31);
        const float warm = (Hash01(course * 2 + id, key, 37) - 0.5f) * 14;
        px = {BRICK_COLOUR.R * tint + warm, BRICK_COLOUR.G * tint,
              BRICK_COLOUR.B * tint - warm * 0.5f};
        px = Scale(px, 0.85f + 0.25f * Grain(x, fy, 11));
        if (cy == 1 || cy == 2) px = Scale(px, 1.12f);
        if (cy == COURSE - 3 || cy == COURSE - 2) px = Scale(px, 0.82f);
        if (cx == 1) px = Scale(px, 1.08f);
        if (cx == BRICK - 2) px = Scale(px, 0.85f);
        if (cy == 0 || cy == COURSE - 1 || cx == 0 || cx == BRICK - 1) {
          px = Scale(FACE_MORTAR, 0.9f + 0.2f * Grain(x, fy, 13));
        }
        // The face darkens towards the floor, and deepest where it stands on it.
        px = Scale(px, 1.0f - 0.22f * (fy - COPING) / (FACE_HEIGHT - COPING));
        if (fy >= FACE_HEIGHT - 6) px = Scale(px, 0.45f + 0.08f * (FACE_HEIGHT - 1 - fy));
      }
      // Ends of the face.
      const int fromLeft = x, fromRight = T - 1 - x;
      if (end == OPEN_LEFT || end == OPEN_RIGHT) {
        const int e = end == OPEN_LEFT ? fromLeft : fromRight;
        if (e < 2)
          px = {24, 21, 21};
        else if (e < 6 && fy >= COPING)
          px = Mix(px, TColour{160, 136, 112}, 0.45f);
        else if (e < 6)
          px = Mix(Scale(ROCK, 1.65f), TColour{150, 138, 124}, 0.35f);
      } else if (end == WALL_LEFT || end == WALL_RIGHT) {
        const int e = end == WALL_LEFT ? fromLeft : fromRight;
        if (fy >= COPING && e < 12) px = Scale(px, 0.55f + 0.45f * e / 12.0f);
      }
      c[y][x] = px;
    }
  }
  // Variants: a chipped brick or a crack, never on the straddling bricks.
  if (variant == 1) {
    const int x0 = 38, y0 = (band == 0 ? 20 : 10) + 4;
    for (int i = 0; i < 9; ++i) {
      const int x = x0 + i, y = y0 + static_cast<int>(Hash01(i, band, 3) * 3);
      if (x < T - 2 && y < T) c[y][x] = Scale(c[y][x], 0.55f);
    }
  }
}

// ---- Floor touched by the shadow of a face's end.

// Darkens floor near the tile's left or right edge; `fade` shapes the strength down the tile.
void ApplySideShadow(TCanvas& c, bool rightEdge, const std::function<float(int)>& fade) {
  for (int y = 0; y < T; ++y) {
    for (int x = 0; x < T; ++x) {
      const int e = rightEdge ? T - 1 - x : x;
      const float s = Clamp01(1.0f - e / 22.0f) * fade(y);
      c[y][x] = Scale(c[y][x], 1.0f - 0.6f * s * s);
    }
  }
}

void ApplyCornerShadow(TCanvas& c, bool left) {
  for (int y = 0; y < T; ++y) {
    for (int x = 0; x < T; ++x) {
      const float ex = left ? x : T - 1 - x;
      const float d = std::sqrt(ex * ex + static_cast<float>(y * y));
      const float s = Clamp01(1.0f - d / 22.0f);
      c[y][x] = Scale(c[y][x], 1.0f - 0.6f * s * s);
    }
  }
}

void Put(BITMAP* sheet, int tile, const TCanvas& c) {
  const int ox = (tile % 8) * T, oy = (tile / 8) * T;
  for (int y = 0; y < T; ++y) {
    for (int x = 0; x < T; ++x) {
      const TColour& p = c[y][x];
      auto byte = [](float v) {
        return static_cast<int>(std::lround(std::min(255.0f, std::max(0.0f, v))));
      };
      int r = byte(p.R), g = byte(p.G), b = byte(p.B);
      if (r == 255 && g == 0 && b == 255) g = 1;  // never the mask colour: tiles are opaque
      putpixel(sheet, ox + x, oy + y, makecol(r, g, b));
    }
  }
}

}  // namespace

BitmapPtr DrawTileSet() {
  BitmapPtr sheet(create_bitmap(8 * T, 8 * T));
  clear_to_color(sheet.get(), makecol(0, 0, 0));
  using namespace tile;
  constexpr int VARIANTS = FLOOR_VARIANTS;
  static TCanvas c, floorPattern[VARIANTS];
  for (int v = 0; v < VARIANTS; ++v) {
    DrawFloor(floorPattern[v], v);
    Put(sheet.get(), FLOOR + v, floorPattern[v]);
  }
  // Floor that a wall touches takes the pattern of a plain floor, picked by its number.
  auto floor = [&](int tile) -> TCanvas& {
    const TCanvas& pattern = floorPattern[tile % VARIANTS];
    std::copy(&pattern[0][0], &pattern[0][0] + T * T, &c[0][0]);
    return c;
  };

  // Floor beside and below the walls.
  for (int tile : {EDGE_OPEN_WEST_DIAGONAL, EDGE_OPEN_WEST_ABOVE, EDGE_OPEN_EAST_ABOVE,
                   EDGE_OPEN_WEST_FLOOR, EDGE_WALL_WEST_ABOVE, EDGE_OPEN_EAST_FLOOR,
                   EDGE_WALL_EAST_ABOVE, FACE_OPEN_EAST_FOOT, FACE_OPEN_WEST_FOOT}) {
    Put(sheet.get(), tile, floor(tile));
  }
  // The floor columns beside a face's open ends, shadowed by the end: growing down the top
  // band, full beside the middle and bottom bands, fading out below them.
  const std::function<float(int)> shadows[4] = {
      [](int y) { return Clamp01(y / 40.0f); },
      [](int) { return 1.0f; },
      [](int) { return 1.0f; },
      [](int y) { return Clamp01(1.0f - y / 14.0f); },
  };
  for (int k = 0; k < 4; ++k) {
    const int west = FACE_OPEN_WEST_FLOOR + BAND_STEP * k;
    const int east = FACE_OPEN_EAST_FLOOR + BAND_STEP * k;
    ApplySideShadow(floor(west), true, shadows[k]);
    Put(sheet.get(), west, c);
    ApplySideShadow(floor(east), false, shadows[k]);
    Put(sheet.get(), east, c);
  }
  ApplyCornerShadow(floor(FACE_WALL_WEST_FOOT), true);
  Put(sheet.get(), FACE_WALL_WEST_FOOT, c);

  // Rock tops.
  for (int tile : {tile::ROCK, SPARE_ROCK[0], SPARE_ROCK[1]}) {
    DrawRock(c);
    Put(sheet.get(), tile, c);
  }
  DrawRockWithRims(c, NORTH, nullptr);
  Put(sheet.get(), UPPER_EDGE, c);
  DrawRockWithRims(c, NORTH, nullptr);
  ChipRim(c, NORTH, 37);
  Put(sheet.get(), UPPER_EDGE + 1, c);
  DrawRockWithRims(c, NORTH, nullptr);
  Put(sheet.get(), EDGE_WALL_WEST_END, c);
  DrawRockWithRims(c, NORTH, nullptr);
  Put(sheet.get(), EDGE_WALL_EAST_END, c);
  DrawRockWithRims(c, EAST, nullptr);
  Put(sheet.get(), RIM_EAST_ODD, c);
  DrawRockWithRims(c, EAST, nullptr);
  ChipRim(c, EAST, 22);
  Put(sheet.get(), RIM_EAST_EVEN, c);
  DrawRockWithRims(c, EAST, nullptr);
  Put(sheet.get(), EDGE_WALL_WEST_WALL_ABOVE, c);
  for (int k = 0; k < 3; ++k) {
    DrawRockWithRims(c, EAST, nullptr);
    Put(sheet.get(), FACE_WALL_WEST_WALL + BAND_STEP * k, c);
  }
  DrawRockWithRims(c, WEST, nullptr);
  Put(sheet.get(), RIM_WEST_ODD, c);
  DrawRockWithRims(c, WEST, nullptr);
  ChipRim(c, WEST, 30);
  Put(sheet.get(), RIM_WEST_EVEN, c);
  DrawRockWithRims(c, WEST, nullptr);
  Put(sheet.get(), EDGE_WALL_EAST_WALL_ABOVE, c);
  for (int k = 0; k < 3; ++k) {
    DrawRockWithRims(c, WEST, nullptr);
    Put(sheet.get(), FACE_WALL_EAST_WALL + BAND_STEP * k, c);
  }
  DrawRockWithRims(c, NORTH | WEST, &floorPattern[EDGE_OPEN_WEST_CORNER % VARIANTS]);
  Put(sheet.get(), EDGE_OPEN_WEST_CORNER, c);
  DrawRockWithRims(c, NORTH | EAST, &floorPattern[EDGE_OPEN_EAST_CORNER % VARIANTS]);
  Put(sheet.get(), EDGE_OPEN_EAST_CORNER, c);
  DrawRock(c);
  ApplyInnerCorner(c, EAST);
  Put(sheet.get(), EDGE_WALL_WEST_WALL, c);
  DrawRock(c);
  ApplyInnerCorner(c, WEST);
  Put(sheet.get(), EDGE_WALL_EAST_WALL, c);

  // Front faces.
  for (int band = 0; band < 3; ++band) {
    const int down = BAND_STEP * band;
    for (int v = 0; v < 2; ++v) {
      DrawFace(c, band, v, NO_END);
      Put(sheet.get(), FACE_TOP + down + v, c);
    }
    DrawFace(c, band, 0, OPEN_LEFT);
    Put(sheet.get(), FACE_OPEN_WEST_END + down, c);
    DrawFace(c, band, 1, OPEN_RIGHT);
    Put(sheet.get(), FACE_OPEN_EAST_END + down, c);
    DrawFace(c, band, 0, WALL_LEFT);
    Put(sheet.get(), FACE_WALL_WEST_END + down, c);
    DrawFace(c, band, 1, WALL_RIGHT);
    Put(sheet.get(), FACE_WALL_EAST_END + down, c);
  }
  return sheet;
}
