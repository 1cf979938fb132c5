// The operating system's part of keeping a journal, one file per system
// (files_posix.cpp, files_windows.cpp): the calls whose names or meaning
// differ between them.
#pragma once
#include <string>

namespace journal::os {

// Flags every journal is opened with: as bytes, not inherited by children.
extern const int openflags;
// Waits until the file's data is on the disk; 0, or -1 with errno set.
int syncdata(int fd);
// Makes a second name for a file, never replacing one that exists; 0, or -1
// with errno set (EEXIST when the name is taken).
int linkname(const char* from, const char* to);
// Whether the name is taken by anything (a link to nothing included).
bool taken(const char* name);
// Makes the entries of the file's folder durable, where a folder can be synced.
void syncfolder(const std::string& path);
// The folder the user's journals live in, or "" when the system names none.
std::string defaultfolder();
// Starts a thread that runs body and never takes the program's signals: a
// stop from outside goes to the loop, whose waits it cuts short.
void startquietthread(void (*body)());

}  // namespace journal::os
