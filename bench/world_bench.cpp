// World drawing of one frame: the map, the darkness with its light, and ten characters.
#include <benchmark/benchmark.h>

#include <allegro.h>

#include <memory>
#include <string>

#include "actors/actor.h"
#include "graphics/light.h"
#include "testkit.h"
#include "world/sprites.h"
#include "world/tilemap.h"

namespace {

constexpr int VIEW_W = 640;
constexpr int VIEW_H = 480;
constexpr int CAM_X = 1632;
constexpr int CAM_Y = 2224;

// The generated data files if they lie in the working folder or beside the benchmark.
DATAFILE* LoadFromBuild(const char* name) {
  if (DATAFILE* file = load_datafile(name)) return file;
  char exe[1024], path[1024];
  get_executable_name(exe, sizeof exe);
  replace_filename(path, exe, name, sizeof path);
  return load_datafile(path);
}

// Stand-in sheet: 8 x 8 frames of 256 x 256, a figure of the real one's size on the mask colour.
BitmapPtr StandInSheet(int shade) {
  BitmapPtr sheet(create_bitmap(8 * 256, 8 * 256));
  clear_to_color(sheet.get(), makecol(255, 0, 255));
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) {
      const int x = col * 256, y = row * 256;
      ellipsefill(sheet.get(), x + 127, y + 137, 25, 50, makecol(shade, 120 + row * 10, 60));
      circlefill(sheet.get(), x + 127, y + 95, 12, makecol(220, 180, 150));
      if (col == 4) rectfill(sheet.get(), x + 40, y + 130, x + 100, y + 136, makecol(200, 200, 210));
    }
  }
  return sheet;
}

BitmapPtr StandInTileSet() {
  BitmapPtr picture(create_bitmap(512, 512));
  for (int i = 0; i < 64; ++i) {
    const int x = (i % 8) * 64, y = (i / 8) * 64;
    rectfill(picture.get(), x, y, x + 63, y + 63, makecol(60 + i, 50 + i / 2, 40));
    for (int k = 0; k < 64; k += 8) hline(picture.get(), x, y + k, x + 63, makecol(30, 30, 30));
  }
  return picture;
}

// Everything one world frame needs, built once for all benchmarks.
struct TWorldScene {
  TWorldScene() {
    EnsureHeadlessAllegro();
    DatafilePtr sprites(LoadFromBuild("sprites.dat"));
    DatafilePtr tileset(LoadFromBuild("tileset.dat"));
    const char* names[] = {"PLAYER", "TORCHMAN", "SKELETON", "ZOMBIE"};
    for (int i = 0; i < 4; ++i) {
      DATAFILE* object = sprites ? find_datafile_object(sprites.get(), names[i]) : nullptr;
      if (object && object->type == DAT_BITMAP) {
        Sheets[i] = std::make_unique<TCharacterPictureList>(static_cast<BITMAP*>(object->dat));
      } else {
        Sheets[i] = std::make_unique<TCharacterPictureList>(StandInSheet(60 + 40 * i).get());
        StandIns = true;
      }
    }
    if (tileset && tileset.get()[0].type == DAT_BITMAP) {
      BuildTileSet(static_cast<BITMAP*>(tileset.get()[0].dat));
    } else {
      BuildTileSet(StandInTileSet().get());
      StandIns = true;
    }
    for (int tx = 1; tx <= MAP_SIZE; ++tx) {
      for (int ty = 1; ty <= MAP_SIZE; ++ty) TileMap[tx][ty] = (tx * 7 + ty * 3) % 64;
    }
    InitLight();
    BackBuffer.reset(create_bitmap(VIEW_W, VIEW_H));
    clear_to_color(BackBuffer.get(), makecol(90, 80, 70));

    // Ten characters in view, spread around the light-bearer, each facing and posing differently.
    ClearSprites();
    for (int i = 0; i < 10; ++i) {
      const int32_t slot = AllocateSprite();
      TSpriteSlot& s = SpriteSlots[slot];
      s.X = CAM_X + 40 + (i % 5) * 120;
      s.Y = CAM_Y + 80 + (i / 5) * 200;
      s.OffsetX = CHARACTER_OFFSET_X;
      s.OffsetY = CHARACTER_OFFSET_Y;
      s.Picture = Sheets[i % 4]->Frames[1 + i % 8][i % 8].get();
    }
    SpriteSlots[0].X = 1920;
    SpriteSlots[0].Y = 2432;
    SetLightSource(0);
  }

  // The world's own bitmaps go before Allegro shuts down at exit.
  ~TWorldScene() {
    FreeLight();
    FreeTileSet();
  }

  std::unique_ptr<TCharacterPictureList> Sheets[4];
  BitmapPtr BackBuffer;
  bool StandIns = false;
};

TWorldScene& Scene(benchmark::State& state) {
  static TWorldScene scene;
  state.SetLabel(scene.StandIns ? "stand-in data" : "generated data");
  return scene;
}

void BM_WorldFrame(benchmark::State& state) {
  BITMAP* target = Scene(state).BackBuffer.get();
  for (auto _ : state) {
    DrawMap(target, CAM_X, CAM_Y);
    DrawLight(target, CAM_X, CAM_Y);
    DrawSprites(target, CAM_X, CAM_Y);
    benchmark::ClobberMemory();
  }
}

void BM_DrawMap(benchmark::State& state) {
  BITMAP* target = Scene(state).BackBuffer.get();
  for (auto _ : state) {
    DrawMap(target, CAM_X, CAM_Y);
    benchmark::ClobberMemory();
  }
}

void BM_DrawLight(benchmark::State& state) {
  BITMAP* target = Scene(state).BackBuffer.get();
  for (auto _ : state) {
    DrawLight(target, CAM_X, CAM_Y);
    benchmark::ClobberMemory();
  }
}

// The yardstick for DrawLight: the screen-sized alpha blend of the mask alone.
void BM_FullScreenAlphaBlend(benchmark::State& state) {
  BITMAP* target = Scene(state).BackBuffer.get();
  DrawLight(target, CAM_X, CAM_Y);
  for (auto _ : state) {
    set_alpha_blender();
    draw_trans_sprite(target, LightMask.get(), 0, 0);
    benchmark::ClobberMemory();
  }
  set_trans_blender(0, 0, 0, 128);
}

// The mask built with the translucent fill and stamp, for comparison with DrawLight's copies.
void BM_TranslucentMaskBuild(benchmark::State& state) {
  Scene(state);
  const TSpriteSlot& light = SpriteSlots[LightSource];
  for (auto _ : state) {
    set_write_alpha_blender();
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    rectfill(LightMask.get(), 0, 0, VIEW_W, VIEW_H, DarknessColour);
    draw_trans_sprite(LightMask.get(), LightGradient.get(), light.X - CAM_X - 168,
                      light.Y - CAM_Y - 200);
    drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
    benchmark::ClobberMemory();
  }
  set_trans_blender(0, 0, 0, 128);
}

void BM_DrawSprites(benchmark::State& state) {
  BITMAP* target = Scene(state).BackBuffer.get();
  DrawLight(target, CAM_X, CAM_Y);
  for (auto _ : state) {
    DrawSprites(target, CAM_X, CAM_Y);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->DisplayAggregatesOnly();
BENCHMARK(BM_DrawMap)->Unit(benchmark::kMicrosecond)->Repetitions(9)->DisplayAggregatesOnly();
BENCHMARK(BM_DrawLight)->Unit(benchmark::kMicrosecond)->Repetitions(9)->DisplayAggregatesOnly();
BENCHMARK(BM_FullScreenAlphaBlend)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->DisplayAggregatesOnly();
BENCHMARK(BM_TranslucentMaskBuild)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->DisplayAggregatesOnly();
BENCHMARK(BM_DrawSprites)->Unit(benchmark::kMicrosecond)->Repetitions(9)->DisplayAggregatesOnly();
