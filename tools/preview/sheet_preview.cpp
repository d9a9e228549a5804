// Writes the four character sheets, contact sheets of chosen frames over a floor, all figures in
// all facings and their walk cycles, as pictures.
#include <allegro.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "art/characters.h"
#include "art/tiles.h"

namespace {

const char* const FIGURE_NAMES[4] = {"knight", "torchbearer", "skeleton", "zombie"};
// The part of a frame the figures use, shown in the contact sheets.
constexpr int CROP_LEFT = 32, CROP_TOP = 48, CROP_SIZE = 192;

void Save(BITMAP* picture, const std::string& path) {
  if (save_bitmap(path.c_str(), picture, nullptr) != 0) {
    throw std::runtime_error("Can't write " + path + ".");
  }
}

// One cell: the frame over a dark floor with its footprint marked, scaled by zoom.
void DrawCell(BITMAP* contact, BITMAP* sheet, int row, int column, int cellX, int cellY, int zoom) {
  BitmapPtr cell(create_bitmap_ex(32, CROP_SIZE, CROP_SIZE));
  clear_to_color(cell.get(), makecol32(58, 58, 62));
  rect(cell.get(), 95 - CROP_LEFT, 127 - CROP_TOP, 158 - CROP_LEFT, 190 - CROP_TOP,
       makecol32(84, 84, 92));
  BitmapPtr frame(
      create_sub_bitmap(sheet, column * FRAME_SIZE, row * FRAME_SIZE, FRAME_SIZE, FRAME_SIZE));
  masked_blit(frame.get(), cell.get(), CROP_LEFT, CROP_TOP, 0, 0, CROP_SIZE, CROP_SIZE);
  putpixel(cell.get(), 127 - CROP_LEFT, 191 - CROP_TOP, makecol32(255, 255, 0));
  stretch_blit(cell.get(), contact, 0, 0, CROP_SIZE, CROP_SIZE, cellX, cellY, CROP_SIZE * zoom,
               CROP_SIZE * zoom);
}

// The four figures on the real floor, drawn as the game draws them: at the frame offsets, as
// lit sprites, fully lit on the left and darker to the right.
void DrawScene(const BitmapPtr sheets[4], const std::string& path) {
  constexpr int TILE = 64, COLUMNS = 10, ROWS = 7;
  BitmapPtr tiles = DrawTileSet();
  BitmapPtr scene(create_bitmap_ex(32, COLUMNS * TILE, ROWS * TILE));
  for (int y = 0; y < ROWS; ++y) {
    for (int x = 0; x < COLUMNS; ++x) {
      const int tile = (x * 7 + y * 3) % 5;
      blit(tiles.get(), scene.get(), (tile % 8) * TILE, (tile / 8) * TILE, x * TILE, y * TILE, TILE,
           TILE);
    }
  }
  // Black as the darkness colour, as the game's light does.
  set_trans_blender(0, 0, 0, 0);
  const int poses[5][2] = {{6, 0}, {5, 1}, {4, 4}, {3, 6}, {7, 7}};  // row, column
  const int lights[5] = {0, 0, 60, 120, 170};
  for (int figure = 0; figure < 4; ++figure) {
    for (int i = 0; i < 5; ++i) {
      BitmapPtr frame(create_sub_bitmap(sheets[figure].get(), poses[i][1] * FRAME_SIZE,
                                        poses[i][0] * FRAME_SIZE, FRAME_SIZE, FRAME_SIZE));
      RleSpritePtr sprite(get_rle_sprite(frame.get()));
      const int footX = 32 + i * 2 * TILE, footY = 48 + figure * 90;
      draw_lit_rle_sprite(scene.get(), sprite.get(), footX - 95, footY - 127, lights[i]);
    }
  }
  Save(scene.get(), path);
}

// All four figures standing in their eight facings, one figure a row, facings W to SW; the
// empty space below the feet is left out.
void DrawFacings(const BitmapPtr sheets[4], const std::string& path) {
  constexpr int CELL_HEIGHT = 160;
  BitmapPtr cell(create_bitmap_ex(32, CROP_SIZE, CROP_SIZE));
  BitmapPtr picture(create_bitmap_ex(32, 8 * CROP_SIZE, 4 * CELL_HEIGHT));
  for (int figure = 0; figure < 4; ++figure) {
    for (int row = 0; row < 8; ++row) {
      DrawCell(cell.get(), sheets[figure].get(), row, 0, 0, 0, 1);
      blit(cell.get(), picture.get(), 0, 0, row * CROP_SIZE, figure * CELL_HEIGHT, CROP_SIZE,
           CELL_HEIGHT);
    }
  }
  Save(picture.get(), path);
}

// The walk cycle, one figure a row: its four walk frames facing S, then the four facing E, side
// by side as they play, at twice their size and cut to the figure.
void DrawWalk(const BitmapPtr sheets[4], const std::string& path) {
  constexpr int ROW_S = 6, ROW_E = 4, ZOOM = 2;
  // The part of a cell (frame x 79..174, y 70..199) the walking figures use.
  constexpr int LEFT = 79 - CROP_LEFT, TOP = 70 - CROP_TOP, WIDTH = 96, HEIGHT = 130;
  BitmapPtr cell(create_bitmap_ex(32, CROP_SIZE, CROP_SIZE));
  BitmapPtr picture(create_bitmap_ex(32, 8 * WIDTH * ZOOM, 4 * HEIGHT * ZOOM));
  for (int figure = 0; figure < 4; ++figure) {
    for (int i = 0; i < 8; ++i) {
      DrawCell(cell.get(), sheets[figure].get(), i < 4 ? ROW_S : ROW_E, i % 4, 0, 0, 1);
      stretch_blit(cell.get(), picture.get(), LEFT, TOP, WIDTH, HEIGHT, i * WIDTH * ZOOM,
                   figure * HEIGHT * ZOOM, WIDTH * ZOOM, HEIGHT * ZOOM);
    }
  }
  Save(picture.get(), path);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  const int zoom = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0) {
    std::printf("Can't start Allegro.\n");
    return 1;
  }
  set_color_depth(32);
  try {
    BitmapPtr sheets[4];
    for (int figure = 0; figure < 4; ++figure) {
      const auto start = std::chrono::steady_clock::now();
      BitmapPtr sheet = DrawCharacterSheet(static_cast<TFigure>(figure));
      const auto took =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
      std::printf("%s: %.1f ms\n", FIGURE_NAMES[figure], took.count());
      const std::string name = folder + "/" + FIGURE_NAMES[figure];
      Save(sheet.get(), name + "_sheet.bmp");
      // Top: standing in the eight facings; bottom: the eight poses facing south-east.
      const int cell = CROP_SIZE * zoom;
      BitmapPtr contact(create_bitmap_ex(32, 8 * cell, 2 * cell));
      for (int i = 0; i < 8; ++i) {
        DrawCell(contact.get(), sheet.get(), i, 0, i * cell, 0, zoom);
        DrawCell(contact.get(), sheet.get(), 5, i, i * cell, cell, zoom);
      }
      Save(contact.get(), name + "_contact.bmp");
      sheets[figure] = std::move(sheet);
    }
    DrawScene(sheets, folder + "/scene.bmp");
    DrawFacings(sheets, folder + "/facings.bmp");
    DrawWalk(sheets, folder + "/walk.bmp");
  } catch (const std::exception& failure) {
    std::printf("%s\n", failure.what());
    return 1;
  }
  return 0;
}
