// Any bytes as a journal, read against the league of the seeds (3 teams, 2
// rounds, in order, 30 s a pick). The reader either sets it aside with a
// reason, or gives the moment to resume: a pick of the draft, a count the
// face shows and no more than the pick's time, the clock stopped; and cutting a sound journal at its kept
// length never changes what it leads to. Each input is read twice: as it
// is, and with every checksum and the pick order's made right, so that the
// fuzzer reaches past the checksums to what the records hold.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "journal/format.h"
#include "journal/journal.h"
#include "soundjournal.h"

static void require(bool holds, const char* rule) {
    if (holds) return;
    std::fprintf(stderr, "broken rule: %s\n", rule);
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

static void check(std::span<const uint8_t> bytes, const draft::league& league) {
    size_t size = bytes.size();
    journal::reading found = journal::readbytes(bytes, league);
    if (found.problem != journal::fault::none) {
        require(!found.resume, "a journal set aside offers nothing");
        require(!journal::reason(found).empty(), "a journal set aside says why");
        return;
    }
    require(found.keepbytes <= size, "the kept part lies inside the file");
    require(size == 0 || found.keepbytes == journal::headerbytes + found.records * journal::recordbytes,
            "the kept part is the header and whole records");
    // A crash can cut the last record, or a pick book's group of records
    // before it is whole: its head and as many text records as the longest
    // recording takes.
    constexpr size_t longestgroup =
        1 + (journal::booknamebytes + journal::bookpositionbytes + journal::bookteambytes + journal::booktextbytes - 1) /
                journal::booktextbytes;
    require(size - found.keepbytes < (longestgroup + 1) * journal::recordbytes || size == 0,
            "only the last record, or the last pick book group, can be left out");
    require(found.last.has_value() == (found.records > 0), "the last record is the last sound one");
    if (found.resume) {
        const draft::moment& at = *found.resume;
        require(at.pickindex >= 0 && at.pickindex < 6, "the moment to resume is a pick of the draft");
        require(at.remaining >= 1 && at.remaining <= league.timerseconds, "a pick resumes with no more than its time");
        require(!at.running && at.phase == draft::phase::onclock, "a resumed clock is stopped");
        require(at.roundnumber == at.pickindex / 3 + 1, "the round is the pick's");
    }
    journal::reading kept = journal::readbytes(bytes.first(size_t(found.keepbytes)), league);
    require(kept.problem == journal::fault::none && kept.records == found.records,
            "the kept part reads as the whole did");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const draft::league league = seedleague();
    std::span<const uint8_t> bytes(data, size);
    check(bytes, league);
    check(madesound(bytes, league), league);
    return 0;
}
