// The draft's journal: a file of appended records that tells, after any
// ending of the program, which pick was on the clock, the seconds left,
// whether the clock ran and whether the draft was over.
//
// The file is a header that names the league (team count, rounds, pick
// order), then one record per moment of the draft, each with its own
// checksum. Every record is made durable before the next is written, so only
// the last one can be torn by a crash or a power cut: a torn last record is
// ignored and the one before it holds.
//
// This is a library: it reads and writes the files it is given and returns
// what it found; the back end decides what to print and whether to go on.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "draft/moment.h"

namespace journal {

// ---------------------------------------------------------------- the format (format.cpp)

inline constexpr size_t headerbytes = 24;
inline constexpr size_t recordbytes = 24;
// Far beyond any draft's journal (a record a second for a thousand hours);
// a larger file is not read.
inline constexpr uint64_t largestjournal = 128ull << 20;

using header = std::array<uint8_t, headerbytes>;
using record = std::array<uint8_t, recordbytes>;

header makeheader(const draft::league& league);
// at: the moment's time on the back end's clock, in milliseconds.
record makerecord(const draft::moment& moment, int64_t at);

// ---------------------------------------------------------------- reading (reader.cpp)

enum class fault {
    none,
    unreadable,   // the file cannot be read
    notjournal,   // it does not start as a journal does
    toolarge,     // larger than largestjournal
    cutshort,     // it ends inside the header
    badchecksum,  // the header or a record before the last one is damaged
    otherleague,  // the header names another league
    beyonddraft,  // a record names a pick the draft does not have
    badrecord,    // a record holds a moment the clock never has
};

struct reading {
    fault problem = fault::none;
    std::string detail;              // what the message adds (a system error, a pick number)
    uint64_t keepbytes = 0;          // the header and every whole, sound record
    uint64_t records = 0;            // how many of those there are
    std::optional<draft::moment> last;    // the last sound record
    std::optional<draft::moment> resume;  // the moment to offer, when there is one
};

// Reads the bytes of a journal against the league it must belong to.
reading readbytes(std::span<const uint8_t> bytes, const draft::league& league);

// What a path holds.
enum class filekind { missing, regular, folder, stream };  // stream: a device or a pipe
filekind kindof(const std::string& path);

// Reads the journal file at path (a regular file). A missing file reads as
// an empty journal.
reading readfile(const std::string& path, const draft::league& league);

// The moment a journal's last record leads to, if it is worth offering: the
// draft was not finished and had moved past the first pick or its clock had
// been started. A time-out that was under way resumes at the pick it led to.
std::optional<draft::moment> resumepoint(const draft::moment& last, const draft::league& league);

// Why a journal was set aside, in words for a message.
std::string reason(const reading& found);

// ---------------------------------------------------------------- files (files.cpp)

// The folder journals live in: $XDG_STATE_HOME/pickwatch, else
// $HOME/.local/state/pickwatch; empty when neither variable is set.
std::string statefolder(const char* (*lookup)(const char*));
// The journal's name for a league folder, from the folder's full path: its
// last characters made safe for a file name, then a hash of the whole path.
std::string filename(const std::string& leaguefolder);
// Makes the folder and the folders above it; an empty text on success.
std::string makefolder(const std::string& folder);

// Renames the file to the first free name PATH.1, PATH.2, ... and returns
// that name; never replaces a file. Empty, with error set, when it cannot.
std::string setaside(const std::string& path, std::string& error);

// An open journal for appending: fd -1 when none.
struct writer {
    int fd = -1;
    bool regular = false;  // a file that can be cut back and synced
};
// Opens path to go on after keepbytes bytes of a journal that is kept
// (a torn last record is cut away), or, with fresh, to start a new one.
// An empty text on success.
std::string openwriter(writer& into, const std::string& path, bool fresh, uint64_t keepbytes);
// Appends the bytes whole; with durable, waits until they are on the disk.
std::string append(writer& to, std::span<const uint8_t> bytes, bool durable);
void closewriter(writer& w);

// ---------------------------------------------------------------- messages (files.cpp)

std::string setasidemessage(const std::string& path, const std::string& newname, const std::string& why);
std::string notusedmessage(const std::string& path, const std::string& why);
std::string cannotwritemessage(const std::string& path, const std::string& error);
std::string nofoldermessage();

// ---------------------------------------------------------------- keeping a draft (keeper.cpp)

// One journal through a run: read at the offer, set aside or gone on with
// as the operator answers, written from the first moment after that. The
// moments before the answer (the title, an Esc during the offer) are not
// kept, so a run that ends there leaves the journal as it found it.
struct keeper {
    std::string path;         // empty: the run keeps no journal
    draft::league league;
    bool settled = false;     // the offer was answered, or there was none
    bool goon = false;        // resumed: the kept journal is appended to
    bool replace = false;     // a journal is there that is not gone on with
    bool off = false;         // nothing more is written
    uint64_t keepbytes = 0;
    writer out;
};

// Reads the journal for the offer. A journal that cannot be used is set
// aside (renamed) and note tells so, for one line on stderr.
std::optional<draft::moment> offer(keeper& k, const draft::league& league, std::string& note);
void choose(keeper& k, bool resume);
bool keeps(const keeper& k, const draft::moment& moment);
// Appends the moment (opening the journal first, for the first one). On a
// fault the keeper stops writing and the message says so; it is the only
// one: afterwards nothing is written and nothing is said.
std::string write(keeper& k, const draft::moment& moment, int64_t at, bool durable);
void close(keeper& k);

// ---------------------------------------------------------------- the run's journal (writer.cpp)

// The journal of a running program, kept in the one place it belongs: at
// the path given, or in the user's state folder under the league folder's
// name. With durable, a writer thread makes each moment durable, so that
// the clock never waits for the disk; without, each moment is written at
// once (a virtual clock, whose crash is only ever the end of its script).

// At start-up: where it is, its folder made, and whether it can be written
// at all, so that a journal that cannot be kept is said at once. An empty
// path with statefolder set: the league folder's own journal.
void startrun(const std::string& path, bool statefolder, bool durable);
std::optional<draft::moment> offerrun(const draft::league& league);
void answerrun(bool resume);
void keeprun(const draft::moment& moment);  // never waits for the disk
void finishrun();  // the last moment written, waiting at most two seconds

}  // namespace journal
