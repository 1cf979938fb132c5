// One journal through a run: holding it, the offer, the answer, and the
// writing.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "journal/journal.h"
#include "journal/system.h"

namespace journal {

// ---------------------------------------------------------------- the file held

static uint64_t filesize(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 ? uint64_t(info.st_size) : 0;
}

static bool startsasjournal(int fd) {
    uint8_t first[4];
    if (lseek(fd, 0, SEEK_SET) != 0) return false;
    auto got = ::read(fd, first, sizeof first);
    return got > 0 && beginsasjournal({first, size_t(got)});
}

static std::string currentfolder() {
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    return error ? "." : folder;
}

// ---------------------------------------------------------------- start-up

// A file named for the journal may only be one this program can write over
// without losing anything: a new or empty file, or a journal.
static started refuse(const std::string& path, const std::string& why, std::string& note) {
    note = refusedmessage(path, why);
    return started::refused;
}

// In the state folder a link at the journal's name was put there by
// someone else: the link itself is set aside, and never followed.
static bool setlinkaside(const std::string& path, std::string& note) {
    std::string error, newname = setaside(path, error);
    if (newname.empty()) {
        note = notusedmessage(path, "it is a symbolic link, and it cannot be set aside (" + error + ")");
        return false;
    }
    note = setasidemessage(path, newname, "it is a symbolic link");
    return true;
}

started start(keeper& k, const std::string& path, const std::string& statefolder, std::string& note) {
    const bool given = statefolder.empty();
    if (given && isleaguefile(path)) return refuse(path, "it is one of the league's files", note);
    filekind kind = kindof(path);
    switch (kind) {
    case filekind::stream:  // a device or a pipe: written to, never read, held or renamed
        k.path = path;
        return started::keeping;
    case filekind::folder:
        if (given) return refuse(path, "it is a folder", note);
        note = notusedmessage(path, "it is a folder");
        return started::keeping;
    case filekind::link:
        if (given) return refuse(path, "it is a symbolic link", note);
        if (!setlinkaside(path, note)) return started::keeping;
        kind = filekind::missing;
        break;
    case filekind::missing:
    case filekind::regular: break;
    }
    std::string error;
    switch (hold(k.out, path, true, error, k.readonly)) {
    case holding::held: break;
    case holding::locked: note = lockedmessage(currentfolder(), path); return started::locked;
    case holding::missing:
    case holding::failed:
        if (note.empty()) note = cannotwritemessage(path, error);
        return started::keeping;
    }
    k.size = filesize(k.out.fd);
    if (given && k.size > 0 && !startsasjournal(k.out.fd)) {
        closewriter(k.out);
        return refuse(path, "it is not empty and not a Pickwatch journal", note);
    }
    k.path = path;
    k.statefolder = statefolder;
    k.leaguefolder = currentfolder();
    k.created = kind == filekind::missing;
    return started::keeping;
}

// ---------------------------------------------------------------- a fresh file in the journal's place

// The bytes into a fresh file that then takes the journal's name in one
// step; with keepold the journal there is set aside first (its name kept
// until the fresh file takes it, where the file system has links).
static std::string renew(keeper& k, std::span<const uint8_t> bytes, bool keepold, std::string& newname) {
    writer fresh;
    const std::string freshname = k.path + ".new";
    std::string error = makefresh(fresh, k.path);
    if (!error.empty()) return error;
    error = append(fresh, bytes, k.durable);
    if (error.empty() && keepold) newname = setaside(k.path, k.path, true, error);
    if (error.empty() && os::replaceheld(freshname.c_str(), k.path.c_str(), k.out.fd) != 0)
        error = std::strerror(errno);
    if (!error.empty()) {
        closewriter(fresh);
        ::unlink(freshname.c_str());
        return error;
    }
    if (k.durable) os::syncfolder(k.path);  // the fresh file's name, and the old one's new name
    closewriter(k.out);
    k.out = fresh;
    k.size = bytes.size();
    return "";
}

// ---------------------------------------------------------------- the notes beside a state folder's journal

// A note's whole text, or "" when there is none or it is larger than limit.
static std::string readnote(const std::string& path, size_t limit = 4095) {
    int fd = os::openfile(path.c_str(), false, false);
    if (fd < 0) return "";
    std::string text;
    char piece[4096];
    ssize_t got;
    while (text.size() <= limit && (got = ::read(fd, piece, sizeof piece)) > 0) text.append(piece, size_t(got));
    ::close(fd);
    return text.size() > limit ? "" : text;
}

// The text into a fresh file that then takes the note's name, so that no
// other name of the old note (a symbolic or a hard link put there) is ever
// written through, and a crash leaves the old note or the new.
static void writenote(const std::string& path, const std::string& text) {
    const std::string fresh = path + ".new";
    int fd = os::openfile(fresh.c_str(), true, true, true);
    if (fd < 0 && errno == EEXIST && ::unlink(fresh.c_str()) == 0) fd = os::openfile(fresh.c_str(), true, true, true);
    if (fd < 0) return;
    writer note{fd, true};
    bool written = append(note, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, false).empty();
    int none = -1;
    ::close(fd);
    if (!written || os::replaceheld(fresh.c_str(), path.c_str(), none) != 0) ::unlink(fresh.c_str());
}

// The league a journal is kept for, beyond its header's shape: its teams as
// the board shows them and its pick order, a line each.
//   pickwatch league 1
//   team FOXES
//   order 1 2 3 3 2 1
static constexpr std::string_view leaguenotehead = "pickwatch league 1\n";

static std::string numbers(std::span<const int16_t> order) {
    std::string text;
    for (int16_t team : order) text += " " + std::to_string(team);
    return text;
}

std::string leaguenotetext(const std::vector<std::string>& teams, std::span<const int16_t> order,
                           const std::vector<madein>& made) {
    std::string text(leaguenotehead);
    for (const std::string& team : teams) {
        std::string line = team;
        for (char& ch : line)
            if (ch == '\n' || ch == '\r') ch = ' ';
        text += "team " + line + "\n";
    }
    for (const madein& before : made) text += "before " + std::to_string(before.until) + numbers(before.order) + "\n";
    return text + "order" + numbers(order) + "\n";
}

// Numbers after a space each, to the end of the line; false on anything else.
static bool readnumbers(std::string_view line, int32_t most, std::vector<int32_t>& out) {
    while (!line.empty()) {
        if (line.front() != ' ') return false;
        line.remove_prefix(1);
        int32_t number = 0;
        size_t digits = 0;
        while (digits < line.size() && digits < 6 && line[digits] >= '0' && line[digits] <= '9')
            number = number * 10 + (line[digits++] - '0');
        if (digits == 0 || number > most) return false;
        out.push_back(number);
        line.remove_prefix(digits);
    }
    return true;
}

int16_t teamofpick(const std::vector<madein>& made, std::span<const int16_t> order, int32_t pick) {
    const madein* by = nullptr;
    for (const madein& before : made)
        if (pick < before.until && (!by || before.until < by->until)) by = &before;
    std::span<const int16_t> in = by ? std::span<const int16_t>(by->order) : order;
    return pick >= 0 && size_t(pick) < in.size() ? in[size_t(pick)] : 0;
}

std::optional<leaguenote> parseleaguenote(std::string_view text) {
    if (text.size() > leaguenotelimit || !text.starts_with(leaguenotehead)) return std::nullopt;
    leaguenote note;
    size_t at = leaguenotehead.size();
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) return std::nullopt;  // cut short
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.starts_with("team ")) {
            note.teams.emplace_back(line.substr(5));
        } else if (line.starts_with("before ")) {
            std::vector<int32_t> read;
            if (!readnumbers(line.substr(6), 32767, read) || read.empty()) return std::nullopt;
            note.made.push_back({read[0], std::vector<int16_t>(read.begin() + 1, read.end())});
        } else if (line.starts_with("order")) {
            std::vector<int32_t> read;
            if (!readnumbers(line.substr(5), 32767, read)) return std::nullopt;
            note.order.assign(read.begin(), read.end());
            return at == text.size() ? std::optional(note) : std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;  // no order
}

static std::optional<leaguenote> readleaguenote(const std::string& journalpath) {
    return parseleaguenote(readnote(leaguenotepath(journalpath), leaguenotelimit));
}

// A journal the header calls another league's, whose note names this
// league's teams (when known) with the same shape and another pick order:
// this league's draft from before a trade, read against the order it was
// kept in. The team on the clock at the pick, in the kept draft's own names.
static bool readtraded(int fd, const draft::league& league, const std::vector<std::string>& teams,
                       const std::optional<leaguenote>& note, reading& found) {
    if (!note || note->teams != teams || note->order.size() != league.pickorder.size() ||
        std::equal(note->order.begin(), note->order.end(), league.pickorder.begin()))
        return false;
    draft::league kept = league;
    kept.pickorder = note->order;
    reading again = readopen(fd, kept);
    if (again.problem != fault::none) return false;
    found = again;
    return true;
}

// Whether the kept run ended by Esc: its last record is the end, the draft
// not finished (a finished one is never offered).
static bool endedbyesc(const reading& found) {
    return found.last && found.last->phase == draft::phase::over && !found.last->finished;
}

static std::string keptteam(const std::optional<leaguenote>& note, const std::optional<draft::moment>& at) {
    if (!note || !at || at->pickindex < 0 || size_t(at->pickindex) >= note->order.size()) return "";
    int16_t team = note->order[size_t(at->pickindex)];
    return team >= 1 && size_t(team) <= note->teams.size() ? note->teams[size_t(team - 1)] : "";
}

// The kept draft's league note taken for the offer: its order (when it
// differs, the draft is read against it until the journal is renewed).
static void takenote(keeper& k, const std::optional<leaguenote>& note, bool traded,
                     const std::optional<draft::moment>& at) {
    k.orderchanged = traded;
    k.keptorder = traded ? note->order : std::vector<int16_t>{};
    k.keptteam = keptteam(note, at);
    k.made = note ? note->made : std::vector<madein>{};
    if (traded && at) k.made.push_back({at->pickindex, note->order});
}

draft::league keptleague(const keeper& k) {
    draft::league kept = k.league;
    if (k.orderchanged) kept.pickorder = k.keptorder;
    return kept;
}

// ---------------------------------------------------------------- a moved league folder

// The state folder's journals name the folder each was kept for and its
// league. The newest one of this league (its shape and its teams, the order
// may have changed by a trade) whose folder is gone (and which no other
// program holds) is offered in place of an empty journal. A journal whose
// teams are not known (kept before the league note was written) is never
// offered to another folder: its folder may only be away (a USB stick not
// plugged in), and another league of the same shape must not take it.
static std::optional<draft::moment> offermoved(keeper& k, const draft::league& league) {
    namespace fs = std::filesystem;
    std::optional<draft::moment> best;
    const std::string own = fs::path(k.path).filename().string();
    std::error_code error;
    for (fs::directory_iterator entry(k.statefolder, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path& name = entry->path();
        std::error_code unknown;
        if (name.extension() != ".journal" || name.filename() == own || !entry->is_regular_file(unknown) ||
            entry->is_symlink(unknown))
            continue;
        std::string folder = readnote(foldernote(name.string()));
        if (folder.empty() || fs::exists(folder, unknown)) continue;  // the folder is where it was
        std::optional<leaguenote> note = readleaguenote(name.string());
        if (!note || note->teams != k.teams) continue;  // another league's, or not known to be this one's
        writer candidate;
        std::string failed, readonly;
        if (hold(candidate, name.string(), false, failed, readonly) != holding::held) continue;
        reading found = readopen(candidate.fd, league);
        bool traded = found.problem == fault::otherleague && readtraded(candidate.fd, league, k.teams, note, found);
        if (found.problem != fault::none || !found.resume || (best && found.lastat <= k.keptat)) {
            closewriter(candidate);
            continue;
        }
        closewriter(k.moved);
        k.moved = candidate;
        k.movedfrom = name.string();
        k.keptfor = folder;
        k.keptat = found.lastat;
        k.keptbyesc = endedbyesc(found);
        k.keptversion = found.version;
        k.keepbytes = found.keepbytes;
        best = found.resume;
        takenote(k, note, traded, best);
    }
    return best;
}

// Answered: Y gives the moved folder's journal this folder's name, to go
// on with; N leaves it as it is, its folder's still (the folder may come
// back: a USB stick plugged in again), this folder's own draft starting
// afresh.
static std::string takemoved(keeper& k) {
    if (!k.goon) {
        closewriter(k.moved);
        k.movedfrom.clear();
        return "";
    }
    if (os::replaceheld(k.movedfrom.c_str(), k.path.c_str(), k.out.fd) != 0)
        return std::string(std::strerror(errno)) + " (the moved folder's journal could not take its name)";
    closewriter(k.out);
    k.out = k.moved;
    k.moved = {};
    k.size = filesize(k.out.fd);
    ::unlink(foldernote(k.movedfrom).c_str());
    ::unlink(leaguenotepath(k.movedfrom).c_str());
    k.movedfrom.clear();
    if (k.durable) os::syncfolder(k.path);
    return "";
}

// Beside a state folder's journal: the league folder it is kept for, and
// its league (teams and pick order).
static void writenotes(const keeper& k) {
    if (k.statefolder.empty()) return;
    writenote(foldernote(k.path), k.leaguefolder);
    writenote(leaguenotepath(k.path), leaguenotetext(k.teams, k.league.pickorder, k.goon ? k.made : std::vector<madein>{}));
}

// A draft gone on with after a trade: its journal renewed under a header
// that names the pick order now, every record kept.
static std::string renewtraded(keeper& k) {
    std::vector<uint8_t> bytes(size_t(k.keepbytes));
    header h = makeheader(k.league, k.version);
    std::copy(h.begin(), h.end(), bytes.begin());
    size_t done = headerbytes;
    if (lseek(k.out.fd, off_t(done), SEEK_SET) < 0) return std::strerror(errno);
    while (done < bytes.size()) {
        auto got = ::read(k.out.fd, bytes.data() + done, unsigned(std::min<size_t>(bytes.size() - done, 1 << 20)));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got < 0 ? std::strerror(errno) : "the journal is shorter than it was";
        done += size_t(got);
    }
    std::string unused, error = renew(k, bytes, false, unused);
    if (error.empty()) k.orderchanged = false;
    return error;
}

// ---------------------------------------------------------------- the offer

// A journal that holds no more than the first pick, untouched, holds
// nothing a new journal would not hold too: it is simply written over.
static bool holdsadraft(const reading& found, const draft::league& league) {
    if (!found.last) return false;
    const draft::moment& m = *found.last;
    return m.finished || m.pickindex > 0 || m.running || m.remaining != draft::picktime(league, m.pickindex) ||
           m.phase == draft::phase::timeout;
}

std::optional<draft::moment> offer(keeper& k, const draft::league& league, std::string& note) {
    k.league = league;
    k.settled = true;
    if (k.path.empty() || k.out.fd < 0) return std::nullopt;  // none, or a device or pipe
    reading found = readopen(k.out.fd, league);
    std::optional<leaguenote> kept = k.statefolder.empty() ? std::nullopt : readleaguenote(k.path);
    bool traded = found.problem == fault::otherleague && readtraded(k.out.fd, league, k.teams, kept, found);
    if (found.problem != fault::none) {
        std::string newname, error = renew(k, {}, true, newname);
        if (!error.empty()) {
            note = notusedmessage(k.path, reason(found) + ", and it cannot be set aside (" + error + ")");
            k.off = true;
        } else {
            note = setasidemessage(k.path, newname, reason(found));
        }
        return std::nullopt;
    }
    k.keepbytes = found.keepbytes;
    k.keptversion = found.version;
    k.replace = holdsadraft(found, league);
    std::optional<draft::moment> at = found.resume;
    if (at) {
        k.keptat = found.lastat;
        k.keptbyesc = endedbyesc(found);
        takenote(k, kept, traded, at);
    } else if (!k.replace && !k.statefolder.empty()) {
        at = offermoved(k, league);
    }
    if (at) k.settled = false;  // until the operator answers
    return at;
}

void choose(keeper& k, bool resume) {
    k.settled = true;
    k.goon = resume;
    if (resume) k.replace = false;
}

bool keeps(const keeper& k, const draft::moment& moment) {
    return !k.path.empty() && !k.off && k.settled && moment.phase != draft::phase::title &&
           moment.phase != draft::phase::offer;
}

// ---------------------------------------------------------------- writing

// The file as the first moment finds it: gone on with after the last sound
// record, or begun afresh (an old draft set aside first).
static std::string begin(keeper& k) {
    k.version = k.goon ? k.keptversion : k.freshversion;
    if (k.out.fd < 0) {  // a device or a pipe
        std::string error = openwriter(k.out, k.path, true, 0);
        return error.empty() ? append(k.out, makeheader(k.league, k.version), false) : error;
    }
    if (!k.readonly.empty()) return k.readonly;
    if (!k.movedfrom.empty()) {
        std::string error = takemoved(k);
        if (!error.empty()) return error;
    }
    writenotes(k);
    if (k.goon) {
        if (k.orderchanged) return renewtraded(k);
        if (ftruncate(k.out.fd, off_t(k.keepbytes)) != 0 || lseek(k.out.fd, off_t(k.keepbytes), SEEK_SET) < 0)
            return std::strerror(errno);
        k.size = k.keepbytes;
        return "";
    }
    header h = makeheader(k.league, k.version);
    if (k.replace) {
        std::string newname, error = renew(k, h, true, newname);
        return error.empty() ? "" : error + " (the old journal could not be set aside)";
    }
    if (ftruncate(k.out.fd, 0) != 0 || lseek(k.out.fd, 0, SEEK_SET) < 0) return std::strerror(errno);
    k.size = headerbytes;
    return append(k.out, h, false);
}

// The last moment alone in a fresh file of the same version, durable before
// it takes the name.
// Whether a moment adds nothing to the night's record: a tick followed by
// another moment of the same run, which tells the same clock from a later
// time. Only steady times make that so; a version 1 record reads a crash
// from the ticks' silence. A run's first moment stays, whatever it is: it
// marks where the run began.
// The tick before a desk's change of the time stays too: the record reads
// the change from the count before it.
static bool redundant(std::span<const draft::stamped> moments, size_t i) {
    return moments[i].timed && !moments[i].runstart && moments[i].moment.cause == draft::cause::tick &&
           i + 1 < moments.size() && !moments[i + 1].runstart &&
           moments[i + 1].moment.cause != draft::cause::desktime;
}

// The journal compacted, with last as its last moment: the moments the
// night's record needs (version 2), however many a long draft has; the last
// alone when the file is of version 1 or cannot be read back, or when the
// needed ones would fill half the largest journal the reader takes. The
// next compaction comes when the file has doubled what was kept, so the
// journal grows as the draft needs and each moment is copied a bounded
// number of times on average.
//
// The pick book's recordings are kept whole, every one, after the moments:
// a journal of version 3 that cannot be read back is not compacted at all
// (empty bytes), since what it holds of the book would be lost.
static std::vector<uint8_t> compacted(keeper& k, const record& last, const draft::stamped& lastmoment) {
    header h = makeheader(k.league, k.version);
    std::vector<uint8_t> bytes(h.begin(), h.end());
    std::vector<draft::stamped> moments;
    std::vector<draft::bookentry> book;
    bool read = k.version >= version2 && readopen(k.out.fd, k.league, &moments, &book).problem == fault::none;
    lseek(k.out.fd, off_t(k.size), SEEK_SET);  // where the journal goes on if it stays
    if (!read && k.version >= version3) return {};
    for (const draft::bookentry& entry : book) {
        std::vector<uint8_t> group = makebookrecords(entry);
        bytes.insert(bytes.end(), group.begin(), group.end());
    }
    if (read) {
        moments.push_back(lastmoment);
        size_t kept = 0;
        for (size_t i = 0; i < moments.size(); i++) kept += !redundant(moments, i);
        if (bytes.size() + kept * recordbytes <= largestjournal / 2) {
            bytes.reserve(bytes.size() + kept * recordbytes);
            for (size_t i = 0; i + 1 < moments.size(); i++) {
                if (redundant(moments, i)) continue;
                record r = makerecord(moments[i], k.version);
                bytes.insert(bytes.end(), r.begin(), r.end());
            }
        }
    }
    bytes.insert(bytes.end(), last.begin(), last.end());
    k.compactat = std::min(largestjournal, std::max(compactjournal, 2 * uint64_t(bytes.size())));
    return bytes;
}

// The journal compacted, or, when it cannot be without a loss, the record
// appended and the next try at twice the size.
static std::string compact(keeper& k, const record& last, const draft::stamped& lastmoment) {
    std::vector<uint8_t> bytes = compacted(k, last, lastmoment);
    if (bytes.empty()) {
        k.compactat = std::min(largestjournal, 2 * k.size);
        k.size += recordbytes;
        return append(k.out, last, k.durable);
    }
    std::string unused;
    return renew(k, bytes, false, unused);
}

std::string write(keeper& k, const draft::moment& moment, int64_t at, uint32_t steady) {
    if (!keeps(k, moment)) return "";
    std::string error;
    const bool first = !k.begun;
    if (first) {
        k.begun = true;
        error = begin(k);
    }
    if (error.empty()) {
        const draft::stamped stamped{moment, at, steady, first, true};
        record r = makerecord(stamped, k.version);
        if (k.out.regular && k.size + recordbytes > k.compactat) {
            error = compact(k, r, stamped);
        } else {
            error = append(k.out, r, k.durable);
            k.size += recordbytes;
        }
    }
    if (error.empty()) return "";
    // The file stays held: this program still has the league.
    k.off = true;
    return cannotwritemessage(k.path, error);
}

std::string writebook(keeper& k, const draft::bookentry& entry) {
    if (k.path.empty()) return "the draft keeps no journal";
    if (k.off) return "the journal cannot be written";
    if (!k.begun) return "no moment of the draft is kept yet";
    if (k.version < version3)
        return "the journal goes on from an earlier Pickwatch's draft (version " + std::to_string(k.version) +
               "), which keeps no players";
    std::vector<uint8_t> bytes = makebookrecords(entry);
    if (bytes.empty()) return "the name, position or team is longer than a journal keeps";
    std::string error = append(k.out, bytes, k.durable);
    if (error.empty()) {
        k.size += bytes.size();
        return "";
    }
    k.off = true;
    return cannotwritemessage(k.path, error);
}

void close(keeper& k) {
    if (k.created && k.size == 0 && k.out.fd >= 0 && filesize(k.out.fd) == 0 &&
        os::samefile(k.out.fd, k.path.c_str()))
        ::unlink(k.path.c_str());
    closewriter(k.out);
    closewriter(k.moved);
}

}  // namespace journal
