// Losing the display: one line, status 1, and the file being written taken away with it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "main/lost_display.h"

namespace {

bool Exists(const std::string& name) {
  struct stat info;
  return lstat(name.c_str(), &info) == 0;
}

class LostDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dying child is forked where it stands (the "fast" style), so it sees this folder;
    // what it runs until the end is safe in a child of a threaded process.
    GTEST_FLAG_SET(death_test_style, "fast");
    char pattern[] = "/tmp/zarvedel_lost_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    Folder = pattern;
  }
  void TearDown() override { EXPECT_EQ(0, std::system(("rm -rf " + Folder).c_str())); }
  std::string Folder;
};

TEST_F(LostDisplay, EndsWithStatusOneAndOneLineOnStandardError) {
  EXPECT_EXIT(EndForLostDisplay(), ::testing::ExitedWithCode(1),
              "^Lost the connection to the display\\.\n$");
}

// A write to a server that has gone must fail and reach the handler: SIGPIPE would end the
// game at once, with no line and no status of its own. A pipe with no reader stands for it.
TEST_F(LostDisplay, AWriteToAVanishedPeerFailsInsteadOfKilling) {
  EXPECT_EXIT(
      {
        InstallLostDisplayHandler();
        int ends[2];
        if (pipe(ends) != 0) _exit(3);
        close(ends[0]);
        const bool failed = write(ends[1], "x", 1) < 0 && errno == EPIPE;
        _exit(failed ? 7 : 4);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST_F(LostDisplay, TheFileBeingWrittenGoesWithTheProgram) {
  const std::string part = Folder + "/.shoot0.pcx.1.part";
  std::ofstream(part) << "half a picture";
  EXPECT_EXIT(
      {
        TUnfinishedFile unfinished(part);
        EndForLostDisplay();
      },
      ::testing::ExitedWithCode(1), "^Lost the connection to the display\\.\n$");
  EXPECT_FALSE(Exists(part));
}

TEST_F(LostDisplay, AFileDoneWithIsLeftAlone) {
  // Once written and named, the picture is the player's: an end afterwards keeps it.
  const std::string done = Folder + "/shoot0.pcx";
  std::ofstream(done) << "a whole picture";
  EXPECT_EXIT(
      {
        { TUnfinishedFile unfinished(done); }
        EndForLostDisplay();
      },
      ::testing::ExitedWithCode(1), "^Lost the connection to the display\\.\n$");
  EXPECT_TRUE(Exists(done));
}

TEST_F(LostDisplay, ANameTooLongToNoteIsNoFault) {
  const std::string longName = Folder + "/" + std::string(600, 'x');
  EXPECT_EXIT(
      {
        TUnfinishedFile unfinished(longName);
        EndForLostDisplay();
      },
      ::testing::ExitedWithCode(1), "^Lost the connection to the display\\.\n$");
}

}  // namespace
