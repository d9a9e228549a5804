// How long start-up spends loading the generated data files and cutting the sprite sheets, and
// what other ways of storing the same sheets would take to read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "data/data.h"
#include "data/datafile_check.h"
#include "main/config.h"
#include "makedata/datafile_writer.h"
#include "testkit.h"
#include "data_files.h"

namespace {

const char* const SHEETS[] = {"PLAYER", "TORCHMAN", "SKELETON", "ZOMBIE"};

// Headless Allegro, then the generated data files.
void PrepareData() {
  EnsureHeadlessAllegro();
  FindDataFiles();
}

void BM_LoadData(benchmark::State& state) {
  PrepareData();
  for (auto _ : state) {
    LoadData();
    benchmark::DoNotOptimize(TileSetBitmap);
    state.PauseTiming();
    UnloadData();
    state.ResumeTiming();
  }
}

// The four sheets as the game reads them, one object at a time, without cutting.
void ReadSheets(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    for (const char* name : SHEETS) {
      DatafileObjectPtr sheet(load_datafile_object(path.c_str(), name));
      if (!sheet) state.SkipWithError("a sheet is missing");
      benchmark::DoNotOptimize(sheet.get());
    }
  }
}

void BM_ReadSheets(benchmark::State& state) {
  PrepareData();
  ReadSheets(state, DataPath + "sprites.dat");
}

// The same sheets stored at another depth, or packed, in a scratch file; its pixels are checked against the
// generated ones first, since an option that changes a pixel is no option.
void BM_ReadSheetsStoredAs(benchmark::State& state) {
  PrepareData();
  const int depth = static_cast<int>(state.range(0));
  const bool packed = state.range(1) != 0;
  const std::string scratch =
      (std::filesystem::temp_directory_path() /
       ("zarvedel_sheets_" + std::to_string(depth) + (packed ? "p" : "") + ".dat"))
          .string();
  std::vector<TDatafileObject> objects;
  std::vector<DatafileObjectPtr> originals;
  for (const char* name : SHEETS) {
    originals.emplace_back(load_datafile_object((DataPath + "sprites.dat").c_str(), name));
    objects.push_back(BitmapObject(name, static_cast<BITMAP*>(originals.back()->dat), depth));
  }
  WriteDatafile(scratch, objects, packed);
  for (size_t i = 0; i < originals.size(); ++i) {
    DatafileObjectPtr copy(load_datafile_object(scratch.c_str(), SHEETS[i]));
    BITMAP* a = static_cast<BITMAP*>(originals[i]->dat);
    BITMAP* b = copy ? static_cast<BITMAP*>(copy->dat) : nullptr;
    bool same = b && a->w == b->w && a->h == b->h;
    for (int y = 0; same && y < a->h; ++y) {
      for (int x = 0; same && x < a->w; ++x)
        same = (getpixel(a, x, y) & 0xFFFFFF) == (getpixel(b, x, y) & 0xFFFFFF);
    }
    if (!same) state.SkipWithError("the stored sheets differ from the generated ones");
  }
  ReadSheets(state, scratch);
  std::remove(scratch.c_str());
}

// The whole sprite file read in one go, objects found by name afterwards.
void BM_ReadSheetsWholeFile(benchmark::State& state) {
  PrepareData();
  const std::string path = DataPath + "sprites.dat";
  for (auto _ : state) {
    DatafilePtr file(load_datafile(path.c_str()));
    for (const char* name : SHEETS)
      benchmark::DoNotOptimize(find_datafile_object(file.get(), name));
  }
}

// Cutting the four loaded sheets into picture lists.
void BM_CutSheets(benchmark::State& state) {
  PrepareData();
  std::vector<DatafileObjectPtr> sheets;
  for (const char* name : SHEETS) {
    sheets.emplace_back(load_datafile_object((DataPath + "sprites.dat").c_str(), name));
  }
  for (auto _ : state) {
    for (const DatafileObjectPtr& sheet : sheets) {
      TCharacterPictureList pictures(static_cast<BITMAP*>(sheet->dat));
      benchmark::DoNotOptimize(pictures.Frames[1][0].get());
    }
  }
}

// The same start-up with Allegro's public calls in place of the builder: each file checked as
// LoadData checks it, then read again by load_datafile_object (the sheets) and load_datafile.
// Against BM_LoadData this is what dropping the private part would cost, or save.
void BM_LoadDataThroughPublicCalls(benchmark::State& state) {
  PrepareData();
  for (auto _ : state) {
    std::vector<std::unique_ptr<TCharacterPictureList>> lists;
    std::vector<DatafilePtr> files;
    for (const char* name : {"sprites.dat", "tileset.dat", "gui.dat", "sound.dat"}) {
      TCheckedFile checked;
      const std::string path = DataPath + name;
      if (!CheckDatafileAt(path, ChooseObjectsOf(name), checked) || !checked.HeaderWhole) {
        state.SkipWithError("a data file is damaged");
        return;
      }
      if (std::string(name) != "sprites.dat") {
        files.emplace_back(load_datafile(path.c_str()));
        continue;
      }
      for (const char* sheet : SHEETS) {
        DatafileObjectPtr object(load_datafile_object(path.c_str(), sheet));
        lists.push_back(std::make_unique<TCharacterPictureList>(static_cast<BITMAP*>(object->dat)));
      }
    }
    benchmark::DoNotOptimize(files.back().get());
    state.PauseTiming();
    files.clear();
    lists.clear();
    state.ResumeTiming();
  }
}

}  // namespace

// A load takes about half a second: a few seconds give several of them.
BENCHMARK(BM_LoadData)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LoadDataThroughPublicCalls)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ReadSheets)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadSheetsStoredAs)
    ->Args({24, 0})
    ->Args({-32, 0})
    ->Args({32, 1})
    ->ArgNames({"depth", "packed"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_ReadSheetsWholeFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CutSheets)->Unit(benchmark::kMillisecond)->MinTime(2.0);
