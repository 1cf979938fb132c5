// One journal through a run: the offer, the answer, and the writing.
#include "journal/journal.h"
#include "journal/system.h"

namespace journal {

// ---------------------------------------------------------------- the offer

// A journal that holds no more than the first pick, untouched, holds
// nothing a new journal would not hold too: it is simply written over.
static bool holdsadraft(const reading& found, const draft::league& league) {
    if (!found.last) return false;
    const draft::moment& m = *found.last;
    return m.finished || m.pickindex > 0 || m.running || m.remaining != league.timerseconds ||
           m.phase == draft::phase::timeout;
}

std::optional<draft::moment> offer(keeper& k, const draft::league& league, std::string& note) {
    k.league = league;
    k.settled = true;
    if (k.path.empty()) return std::nullopt;
    switch (kindof(k.path)) {
    case filekind::missing:
    case filekind::stream: return std::nullopt;  // a device or pipe holds no journal to read
    case filekind::folder:
        note = notusedmessage(k.path, "it is a folder");
        k.off = true;
        return std::nullopt;
    case filekind::regular: break;
    }
    reading found = readfile(k.path, league);
    if (found.problem != fault::none) {
        std::string error, newname = setaside(k.path, error);
        if (newname.empty()) {
            note = notusedmessage(k.path, reason(found) + ", and it cannot be set aside (" + error + ")");
            k.off = true;
        } else {
            note = setasidemessage(k.path, newname, reason(found));
        }
        return std::nullopt;
    }
    k.keepbytes = found.keepbytes;
    k.replace = holdsadraft(found, league);
    if (found.resume) k.settled = false;  // until the operator answers
    return found.resume;
}

void choose(keeper& k, bool resume) {
    k.settled = true;
    k.goon = resume;
    if (resume) k.replace = false;
}

bool keeps(const keeper& k, const draft::moment& moment) {
    return !k.path.empty() && !k.off && k.settled && moment.phase != draft::phase::title;
}

// ---------------------------------------------------------------- writing

static std::string begin(keeper& k, bool durable) {
    if (k.replace) {
        std::string error;
        if (setaside(k.path, error).empty()) return error + " (the old journal could not be set aside)";
        k.replace = false;
    }
    bool fresh = !k.goon;
    std::string error = openwriter(k.out, k.path, fresh, k.keepbytes);
    if (!error.empty() || !fresh) return error;
    if (durable && k.out.regular) os::syncfolder(k.path);  // its name, and the old one's new name
    header h = makeheader(k.league);
    return append(k.out, h, false);
}

std::string write(keeper& k, const draft::moment& moment, int64_t at, bool durable) {
    if (!keeps(k, moment)) return "";
    std::string error;
    if (k.out.fd < 0) error = begin(k, durable);
    if (error.empty()) error = append(k.out, makerecord(moment, at), durable);
    if (error.empty()) return "";
    k.off = true;
    closewriter(k.out);
    return cannotwritemessage(k.path, error);
}

void close(keeper& k) { closewriter(k.out); }

}  // namespace journal
