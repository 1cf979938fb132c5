// The operating system's part of keeping a journal, one file per system
// (files_posix.cpp, files_windows.cpp): the calls whose names or meaning
// differ between them.
#pragma once
#include <sys/types.h>

#include <string>

namespace journal::os {

// Flags every journal is opened with: as bytes, not inherited by children.
extern const int openflags;
// Opens a journal's file as bytes, not inherited, for reading, or for
// reading and writing; with create, a missing file is made (with exclusive,
// only a missing one). A symbolic link as the last part of the path is
// never followed: -1 with errno ELOOP. Otherwise the descriptor, or -1 with
// errno set. Another program may rename or replace the file while it is
// open, as the journal itself does.
int openfile(const char* path, bool write, bool create, bool exclusive = false);
// Takes the lock that says one program keeps this journal, without waiting:
// 0 taken, 1 another program holds it, -1 (errno set) where the system
// cannot lock the file. The system gives it back on any ending of the
// program, a crash or kill -9 included.
int trylock(int fd);
// Whether the name still names the open file: not renamed, removed or
// replaced since it was opened.
bool samefile(int fd, const char* name);
// Renames from to to, replacing in one step the file that to names, which
// this program holds open as held. Where a system cannot rename over an
// open file, held is closed first (and set to -1).
int replaceheld(const char* from, const char* to, int& held);
// Whether the name is a symbolic link (or, on Windows, any reparse point).
bool islink(const char* name);
// Writes up to size bytes; the bytes written, or -1 with errno set.
ssize_t writebytes(int fd, const void* bytes, size_t size);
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

// The tests' fault seam, as SQLite's test file system has one: when a test
// sets fault, each writebytes and syncdata of a journal asks it first, and
// an answer other than 0 is the errno that call then fails with (nothing
// written, nothing synced). The program never sets it; unset, it costs a
// test of one pointer.
enum class call { write, sync };
extern int (*fault)(call what);
// A fault the test set in the way of the call: true, with its errno set.
bool faulted(call what);

}  // namespace journal::os
