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
// True when `name` is taken by anything, a dangling symbolic link too. Called by the screenshot
// key to pass over names already used.
bool NameTaken(const std::string& name);
// True when `path` is a directory (or leads to one).
bool IsDirectory(const std::string& path);
// Creates `path` and any missing parents; true when it is a directory afterwards. Called by
// the configuration's path and by SaveSetting.
bool MakeDirectories(const std::string& path);
// The file a path leads to, its symbolic links followed, or `path` itself when there is none
// yet. Called by SaveSetting, which writes a linked file where it lies.
std::string ResolvedPath(const std::string& path);
// Writes `text` to a new file beside `path` and renames it over `path`: a reader finds the old
// file or the new one, never a part. The new file keeps the old one's permissions. "" or the
// reason it failed. Called by SaveSetting.
std::string ReplaceFile(const std::string& path, const std::string& text);
// This process's number, for names no other running copy of the game takes.
long ProcessId();
