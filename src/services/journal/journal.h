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
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draft/book.h"
#include "draft/moment.h"
#include "draft/night.h"

namespace journal {

// ---------------------------------------------------------------- the format (format.cpp)

inline constexpr size_t headerbytes = 24;
inline constexpr size_t recordbytes = 24;
// Far beyond any draft's journal (a record a second for a thousand hours);
// a larger file is not read.
inline constexpr uint64_t largestjournal = 128ull << 20;
// The journal is first compacted (the moments the night's record needs into
// a fresh file that takes its name) before it would pass this: a twelve-hour
// draft at a record a second, 128 times below the largest journal the reader
// takes. After that, before it would pass twice what the compaction kept.
inline constexpr uint64_t compactjournal = 1ull << 20;

using header = std::array<uint8_t, headerbytes>;
using record = std::array<uint8_t, recordbytes>;

// Version 1 keeps each moment's wall clock time; version 2 adds its time on
// the run's steady clock, the first moment of each run, and its cause. A
// file is of one version to its end: a resumed journal goes on in its own.
inline constexpr uint16_t version1 = 1, version2 = 2;
inline constexpr uint16_t newestversion = version2;
// Version 3 adds the pick book: each player recorded for a pick, and each
// correction, as a group of records of its own among the moments
// (makebookrecords); and a cause beyond version 2's, the operator's change
// of the time from the desk. A fresh journal is written in it when the run
// can make what only it holds (the desk is on), else in version 2, byte for
// byte as before.
inline constexpr uint16_t version3 = 3;
// The last cause a version's records may hold.
constexpr uint8_t lastcausein(uint16_t version) {
    return version >= version3 ? draft::lastcause : uint8_t(draft::cause::esc);
}

header makeheader(const draft::league& league, uint16_t version);
// The moment, its time on the back end's clock (at, ms) and, in version 2,
// its steady time, whether it began a run, and its cause.
record makerecord(const draft::stamped& moment, uint16_t version);

// The pick book's recordings (version 3): a head record, then the name,
// position and team in continuation records of 16 bytes each, written and
// made durable together. Each field is at most the bytes below (the players
// list's characters, 4 bytes each at most).
inline constexpr size_t booknamebytes = 240, bookpositionbytes = 64, bookteambytes = 160;
inline constexpr size_t booktextbytes = 16;  // of a continuation record
// The entry's records, or none when a field is longer than it may be.
std::vector<uint8_t> makebookrecords(const draft::bookentry& entry);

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
    badbook,      // a pick book's group of records is not whole, or holds what none is written with
};

struct reading {
    fault problem = fault::none;
    std::string detail;              // what the message adds (a system error, a pick number)
    uint16_t version = 0;            // the header's, once it was read sound
    uint64_t keepbytes = 0;          // the header and every whole, sound record
    uint64_t records = 0;            // how many of those there are
    std::optional<draft::moment> last;    // the last sound record
    int64_t lastat = 0;                   // its time (makerecord's at)
    std::optional<draft::moment> resume;  // the moment to offer, when there is one
};

// Reads the bytes of a journal against the league it must belong to.
reading readbytes(std::span<const uint8_t> bytes, const draft::league& league);
// The same, keeping every sound record read (to the first the reading stops at) in moments.
reading readmoments(std::span<const uint8_t> bytes, const draft::league& league, std::vector<draft::stamped>* moments);
// The same, keeping the pick book's recordings too (version 3), each whole
// group of records; a group the file ends inside was never made durable,
// and is left out with the bytes it has.
reading readnight(std::span<const uint8_t> bytes, const draft::league& league, std::vector<draft::stamped>* moments,
                  std::vector<draft::bookentry>* book);

// Whether bytes, the first of a file, begin as a journal does (as far as
// they go; no bytes begin as anything).
bool beginsasjournal(std::span<const uint8_t> bytes);

// What a path holds; a symbolic link is never followed.
enum class filekind { missing, regular, folder, stream, link };  // stream: a device or a pipe
filekind kindof(const std::string& path);

// Reads the journal open as fd from its start, a piece at a time: a large
// journal takes no more memory than a small one (but the moments, when kept).
reading readopen(int fd, const draft::league& league, std::vector<draft::stamped>* moments = nullptr,
                 std::vector<draft::bookentry>* book = nullptr);
// Reads the journal file at path (a regular file; a link is not followed).
// A missing file reads as an empty journal.
reading readfile(const std::string& path, const draft::league& league);

// The moment a journal's last record leads to, if it is worth offering: the
// draft was not finished and had moved past the first pick or its clock had
// been started. A time-out that was under way resumes at the pick it led to.
// The seconds left are never more than the league's time per pick now.
std::optional<draft::moment> resumepoint(const draft::moment& last, const draft::league& league);

// Why a journal was set aside, in words for a message.
std::string reason(const reading& found);

// ---------------------------------------------------------------- files (files.cpp)

// The folder journals live in: $XDG_STATE_HOME/pickwatch, else
// $HOME/.local/state/pickwatch; empty when neither variable is set.
std::string statefolder(const char* (*lookup)(const char*));
// The folder pickwatch keeps a league folder's journal in on this system
// (the state folder above on POSIX, %APPDATA%\Pickwatch\pickwatch on
// Windows); empty when the system names none.
std::string journalfolder();
// The journal's name for a league folder, from the folder's full path: its
// last characters made safe for a file name, then a hash of the whole path.
std::string filename(const std::string& leaguefolder);
// Beside a journal in the state folder: the file that names the league
// folder it is kept for (NAME.folder for NAME.journal).
std::string foldernote(const std::string& journalpath);
// Beside a journal in the state folder: the file that names its league
// beyond the header's shape, its teams and its pick order (NAME.league).
std::string leaguenotepath(const std::string& journalpath);
// The order the picks before a pick were made in, kept through a trade: a
// draft resumed at pick until in another order made the picks before it in
// this one.
struct madein {
    int32_t until = 0;
    std::vector<int16_t> order;
    bool operator==(const madein&) const = default;
};
struct leaguenote {
    std::vector<std::string> teams;  // as the board shows them, team 1 first
    std::vector<madein> made;        // the orders before trades, in the order they were left
    std::vector<int16_t> order;
};
// The team that made a pick: by the order it was made in (the first kept
// order whose trade came after it), else by order.
int16_t teamofpick(const std::vector<madein>& made, std::span<const int16_t> order, int32_t pick);
// The note's text ("pickwatch league 1", a "team NAME" line a team, a
// "before P T T ..." line for each trade resumed at pick P (from 0) with
// the order before it, and an "order T T ..." line; a line break in a name is written as a space), and
// the note read back: nothing when the text is not exactly such a note or
// is larger than leaguenotelimit.
inline constexpr size_t leaguenotelimit = size_t(4) << 20;
std::string leaguenotetext(const std::vector<std::string>& teams, std::span<const int16_t> order,
                           const std::vector<madein>& made = {});
std::optional<leaguenote> parseleaguenote(std::string_view text);
// Makes the folder and the folders above it; an empty text on success.
std::string makefolder(const std::string& folder);
// Whether path names one of the league's four files: by its name in any
// case, in any folder, or as another name of one in the current folder.
bool isleaguefile(const std::string& path);

// Moves the file from to the first free name BASE.1, BASE.2, ... and
// returns that name; never replaces a file. With keep, from keeps its name
// too where the file system has links (the file then has both). Empty,
// with error set, when it cannot.
std::string setaside(const std::string& from, const std::string& base, bool keep, std::string& error);
inline std::string setaside(const std::string& path, std::string& error) { return setaside(path, path, false, error); }

// An open journal: fd -1 when none.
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

// Holding a journal: opened without following a link, and locked, so that
// one program at a time keeps it. A file that cannot be written is held to
// be read (readonly says why it cannot be written).
enum class holding { held, locked, missing, failed };
holding hold(writer& into, const std::string& path, bool create, std::string& error, std::string& readonly);

// A fresh journal file for path, held: made beside it under a name of its
// own (PATH.new), to take path's name with replaceheld once it is written.
std::string makefresh(writer& into, const std::string& path);

// ---------------------------------------------------------------- messages (files.cpp)

std::string setasidemessage(const std::string& path, const std::string& newname, const std::string& why);
std::string notusedmessage(const std::string& path, const std::string& why);
std::string cannotwritemessage(const std::string& path, const std::string& error);
std::string nofoldermessage();
std::string refusedmessage(const std::string& path, const std::string& why);
std::string lockedmessage(const std::string& leaguefolder, const std::string& path);

// ---------------------------------------------------------------- keeping a draft (keeper.cpp)

// One journal through a run: held (locked) from start-up, read at the
// offer, set aside or gone on with as the operator answers, written from
// the first moment after that. The moments before the answer (the title,
// the offer, an Esc during it) are not kept, so a run that ends there
// leaves the journal as it found it.
struct keeper {
    std::string path;         // empty: the run keeps no journal
    std::string statefolder;  // the state folder's own journal: where moved folders' journals are looked for
    std::string leaguefolder; // the folder the run keeps the draft of
    draft::league league;
    bool durable = false;     // each moment is on the disk before the next (and before a rename)
    bool settled = false;     // the offer was answered, or there was none
    bool goon = false;        // resumed: the kept journal is appended to
    bool replace = false;     // a journal is there that is not gone on with
    bool begun = false;       // the first moment was written
    bool created = false;     // start-up made the file: left empty, it is removed at the end
    bool off = false;         // nothing more is written
    uint64_t keepbytes = 0;   // where a resumed journal goes on
    uint64_t size = 0;        // the bytes in the file
    uint64_t compactat = compactjournal;  // the size the file is compacted before it would pass
    std::string readonly;     // why the held file cannot be written, when it can only be read
    writer out;               // the journal, held through the run (a stream: opened at the first moment)
    // The offer's journal, when it is one of a moved league folder's
    std::string movedfrom;    // its path in the state folder
    std::string keptfor;      // the folder it was kept for
    writer moved;             // held
    int64_t keptat = 0;       // the offered journal's last record's time
    bool keptbyesc = false;   // its last record is the end Esc gave (else the run stopped without one)
    uint16_t keptversion = 0; // the offered journal's version
    uint16_t version = newestversion;  // the version the file is written in: its own, when gone on with
    uint16_t freshversion = version2;  // the version a fresh file is begun in
    // The league beyond its shape, for the notes and the offer
    std::vector<std::string> teams;   // this league's teams as the board shows them (set before the offer)
    bool orderchanged = false;        // the offered draft was kept in another pick order (a trade since)
    std::vector<int16_t> keptorder;   // that order, which the journal is read against until renewed
    std::string keptteam;             // the team on the clock at the offered pick, as the kept draft named it
    std::vector<madein> made;         // the orders the kept draft's picks were made in before its trades
};
// The league the offered journal is read against: this one, in the kept
// draft's pick order when that has changed.
draft::league keptleague(const keeper& k);

// How a start-up went.
enum class started {
    keeping,  // the journal is held (or goes on without one, said why)
    locked,   // another program holds the journal: this one must not run the league
    refused,  // the file named is not one a journal may be written over
};
// Takes the journal at path: the file named (given) or the state folder's
// own one (at statefolder). note holds the one line to say, if any.
started start(keeper& k, const std::string& path, const std::string& statefolder, std::string& note);

// Reads the journal for the offer. A journal that cannot be used is set
// aside (renamed) and note tells so, for one line on stderr. An empty one in
// the state folder gives way to the newest journal of the same league (its
// shape and its teams, k.teams) kept for a folder that is gone (a league
// folder moved or renamed). In the state folder a journal kept in another
// pick order of the same teams, team count and rounds (a trade since) is
// offered too, to resume at the same pick; gone on with, it is renewed under
// a header of the order now.
std::optional<draft::moment> offer(keeper& k, const draft::league& league, std::string& note);
void choose(keeper& k, bool resume);
bool keeps(const keeper& k, const draft::moment& moment);
// Appends the moment (settling the file first, for the first one), at its
// time of day (at, ms) and on the run's steady clock (steady, ms); the
// first one the keeper writes is marked as the run's start. On a fault the
// keeper stops writing and the message says so; it is the only one:
// afterwards nothing is written and nothing is said.
std::string write(keeper& k, const draft::moment& moment, int64_t at, uint32_t steady);
// Appends a recording of the pick book (a journal of version 3), made
// durable before it returns when the keeper is durable; "" once it is kept,
// else why not (a fault stops the keeper, as write's does).
std::string writebook(keeper& k, const draft::bookentry& entry);
// At the end: a file start-up made and nothing wrote is removed, and the
// journal is let go.
void close(keeper& k);

// ---------------------------------------------------------------- the run's journal (writer.cpp)

// The journal of a running program, kept in the one place it belongs: at
// the path given, or in the user's state folder under the league folder's
// name. With durable, a writer thread makes each moment durable, so that
// the clock never waits for the disk; without, each moment is written at
// once (a virtual clock, whose crash is only ever the end of its script).

// At start-up, before the league is read: where it is, its folder made,
// whether it can be written at all (said at once), and held. An empty path
// with statefolder set: the league folder's own journal. Locked: another
// program runs this league; refused: the file given is no journal (the line
// is said; the back end ends the program).
started startrun(const std::string& path, bool statefolder, bool durable, uint16_t freshversion = version2);

// The offer: the moment to resume, when its last record was written, and
// the folder it was kept for when that is another (a moved league folder).
struct offered {
    draft::moment at;
    int64_t keptat = 0;
    std::string keptfor;
    std::string keptteam;       // the team on the clock as the kept draft names it; empty: not known
    bool orderchanged = false;  // the pick order has changed since (a trade): resumed at the same pick
    bool endedbyesc = false;    // the kept run ended by Esc; else it stopped without one (a crash, a power cut)
};
// teams: the league's teams as the board shows them, which a moved league
// folder's journal must name to be offered.
std::optional<offered> offerrun(const draft::league& league, const std::vector<std::string>& teams);
void answerrun(bool resume);
// After a resume (answerrun(true)): the moments the kept journal holds,
// read again from the file; empty when none was resumed or on any fault.
std::vector<draft::stamped> keptmoments();
void keeprun(const draft::moment& moment);  // never waits for the disk
// Keeps a recording of the pick book, on the disk before it returns (the
// writer thread writes it after the moments handed over before it, which
// a newer tick never holds up): "" once it is kept,
// else why not, in words for the operator. Safe from any thread. A disk
// that does not answer in bookwait is said so; the recording may yet come.
inline constexpr int bookwaitms = 10000;
std::string recordrun(const draft::bookentry& entry);
// After a resume: the recordings the kept journal holds, as keptmoments.
std::vector<draft::bookentry> keptbook();
// The writer thread's waiting moments: a newer moment replaces a waiting
// tick (a second counted, which the next moment says again), and every
// other moment waits its turn, so that a slow disk loses no Enter or B.
void post(std::deque<draft::stamped>& waiting, const draft::stamped& next);
void finishrun();  // the last moment written, waiting at most two seconds
// The run's journal file, empty without one.
std::string runpath();
// A file of the run's own in the state folder (the folder made), or empty
// when there is no state folder.
std::string statefile(const std::string& name);

// The offer in words, for its console line: the round, the pick in it, the
// team (as the kept draft names it; team is the one the order gives it
// now), the seconds left, when it was kept (the back end's words for the
// time), for which folder, when another, and whether the order changed.
std::string offermessage(const offered& kept, int16_t numteams, const std::string& team, const std::string& when);

}  // namespace journal
