// What pkwtool's safe writing asks of the system beyond standard C++: which
// file a name is, making a file and its folder durable, keeping an owner,
// and the signals that end a write. files_posix.cpp and files_windows.cpp
// give it; each call answers an errno value (0: done) where it can fail.
#pragma once
#include <cstdint>
#include <string>

namespace tool::sys {

// One file, whatever name it is reached by.
struct fileinfo {
    uint64_t device = 0, number = 0;  // POSIX: st_dev and st_ino; Windows: the volume and the file index
    uint64_t links = 0;               // its names (hard links)
    uint32_t owner = 0, group = 0;    // POSIX only
    bool known = false;
    bool samefile(const fileinfo& other) const {
        return known && other.known && device == other.device && number == other.number;
    }
};
bool identify(const std::string& path, fileinfo& out);  // a link is followed
bool identify(int fd, fileinfo& out);

// The bytes written through fd are on the disk.
int syncfile(int fd);
// The file open as fd gets the owner and group of old, as far as this user
// may give them (root: both; a user: the group, when a member of it).
// Answers whether both were kept.
bool keepowner(int fd, const fileinfo& old);
// Renames from over to, replacing it in one step.
int replacefile(const std::string& from, const std::string& to);

// A folder held open while files are written in it (-1: not held), so that
// its entries can be made durable and a file removed from it even once the
// folder has been moved.
int holdfolder(const std::string& path);
void releasefolder(int folder);
int syncfolder(int folder);
// Removes the file called name in the held folder, or at path when none is held.
void removefile(int folder, const std::string& name, const std::string& path);

// While a write is under way, the signals that end the program (Ctrl+C and
// the like) call handler instead; a signal that was ignored stays ignored.
void catchendings(void (*handler)(int));
void releaseendings();

}  // namespace tool::sys
