// The platform's file calls: a whole write, a rename that never replaces, a removal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// Runs the platform's file calls against real files in a temporary folder that each test has to
// itself. The constructor makes the folder and the destructor removes it with all it holds, so
// tests share no files. Tests set up and check contents through plain streams, apart from the
// calls under test.
class PlatformFiles : public testing::Test {
 protected:
  PlatformFiles()
      : Folder(fs::temp_directory_path() /
               ("zarvedel-platform-" + std::to_string(ProcessId()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // A folder left under the same process id and test name would make names taken that a test
    // expects to be free.
    fs::remove_all(Folder);
    fs::create_directories(Folder);
  }
  ~PlatformFiles() override { fs::remove_all(Folder); }

  std::string At(const std::string& name) const { return (Folder / name).string(); }

  // A file that can't be opened also reads as an empty string, so existence needs a check of its
  // own.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  const fs::path Folder;
};

// The zero byte would cut short a write that treats the data as a C string.
const std::vector<unsigned char> BYTES = {'P', 'C', 'X', 0, 255, '\n'};

TEST_F(PlatformFiles, AWholeWriteMakesTheFileOrEmptiesTheOneThere) {
  EXPECT_EQ(WriteWholeFile(At("new"), BYTES), TFileWrite::Written);
  EXPECT_EQ(Read(At("new")), std::string(BYTES.begin(), BYTES.end()));
  // 100 bytes against the 6 of BYTES: without truncation, 94 old ones would trail the new content.
  Write(At("longer"), std::string(100, 'x'));
  EXPECT_EQ(WriteWholeFile(At("longer"), BYTES), TFileWrite::Written);
  EXPECT_EQ(Read(At("longer")), std::string(BYTES.begin(), BYTES.end()));
  EXPECT_EQ(WriteWholeFile(At("empty"), {}), TFileWrite::Written);
  EXPECT_TRUE(fs::is_regular_file(At("empty")));
  EXPECT_EQ(fs::file_size(At("empty")), 0u);
}

TEST_F(PlatformFiles, AWholeWriteOpensNothingThroughALinkOrInAMissingFolder) {
  Write(At("target"), "kept");
  fs::create_symlink(At("target"), At("link"));
  EXPECT_EQ(WriteWholeFile(At("link"), BYTES), TFileWrite::NotOpened);
  EXPECT_EQ(Read(At("target")), "kept");
  EXPECT_EQ(WriteWholeFile(At("missing/file"), BYTES), TFileWrite::NotOpened);
  EXPECT_FALSE(fs::exists(At("missing")));
}

TEST_F(PlatformFiles, ARenameTakesAFreeNameAndNeverReplacesATakenOne) {
  Write(At("part"), "picture");
  EXPECT_TRUE(RenameWithoutReplacing(At("part"), At("shoot0.pcx")));
  EXPECT_FALSE(fs::exists(At("part")));
  EXPECT_EQ(Read(At("shoot0.pcx")), "picture");

  Write(At("part"), "second");
  EXPECT_FALSE(RenameWithoutReplacing(At("part"), At("shoot0.pcx")));
  EXPECT_EQ(Read(At("shoot0.pcx")), "picture");
  EXPECT_EQ(Read(At("part")), "second");
  // A missing source gives the same false as a taken target, and leaves no file under the new
  // name.
  EXPECT_FALSE(RenameWithoutReplacing(At("gone"), At("shoot1.pcx")));
  EXPECT_FALSE(fs::exists(At("shoot1.pcx")));
}

TEST_F(PlatformFiles, ARemovalRemovesAndAMissingFileIsNoFault) {
  Write(At("file"), "x");
  RemoveFile(At("file").c_str());
  EXPECT_FALSE(fs::exists(At("file")));
  RemoveFile(At("file").c_str());
  EXPECT_EQ(ProcessId(), static_cast<long>(getpid()));
}

}  // namespace
