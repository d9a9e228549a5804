// Files through the operating system: the few calls the standard library has no form of.
#pragma once

#include <string>
#include <vector>

enum class TFileWrite {
  NotOpened,  // nothing was made or changed
  Failed,     // the file was made, and a part of it may be left
  Written
};
// Writes `bytes` to `name`, made anew or emptied, never through a symbolic link. Called by the
// screenshot writer.
TFileWrite WriteWholeFile(const std::string& name, const std::vector<unsigned char>& bytes);
// Gives the file `from` the name `to`, unless a file of that name exists (even one made since
// it was found free); false then, or when the move fails. Called by the screenshot writer.
bool RenameWithoutReplacing(const std::string& from, const std::string& to);
// Removes the file `name`, silently when it cannot. Safe where little else is: in a signal
// handler or Xlib's I/O error handler (EndForLostDisplay), as on the way out of a failed write.
void RemoveFile(const char* name);
// This process's number, for names no other running copy of the game takes.
long ProcessId();
