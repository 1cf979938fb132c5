// The journal when the system fails it midway: the Nth write or sync of
// the journal's bytes fails (through the library's own fault seam, in
// this process), in a record, the header or a compaction. The keeper says
// so once, in a line that names the file and the error, writes nothing
// more, and every moment kept before the fault reads back as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "fixtures.h"
#include "journal/journal.h"
#include "journal/system.h"

namespace fs = std::filesystem;

namespace {

// The fault a case sets: the Nth call of one kind fails with error.
struct plannedfault {
    journal::os::call kind = journal::os::call::write;
    int nth = 0;
    int error = EIO;
    int seen = 0;
};
plannedfault planned;

int failplanned(journal::os::call what) {
    if (what != planned.kind) return 0;
    return ++planned.seen == planned.nth ? planned.error : 0;
}

// Sets the seam for one case and takes it away again, whatever the case does.
struct seam {
    explicit seam(plannedfault fault) {
        planned = fault;
        journal::os::fault = failplanned;
    }
    ~seam() { journal::os::fault = nullptr; }
    seam(const seam&) = delete;
    seam& operator=(const seam&) = delete;
};

const std::vector<int16_t> order = {1, 2, 3, 1, 2, 3};

draft::league threeteams() {
    draft::league l;
    l.numteams = 3;
    l.numrounds = 2;
    l.timerseconds = 30;
    l.pickorder = order;
    return l;
}

std::vector<uint8_t> bytesof(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<draft::stamped> momentsin(const fs::path& path) {
    std::vector<draft::stamped> moments;
    journal::readmoments(bytesof(path), threeteams(), &moments);
    return moments;
}

}  // namespace

TEST(JournalFaults, AFailedWriteOrSyncIsSaidOnceAndLosesNoKeptMoment) {
    using journal::os::call;
    struct faultcase {
        const char* what;
        plannedfault fault;
        uint64_t compactat;  // the file's size that brings a compaction (0: none)
        size_t failsat;      // the moment (from 0) whose write says the fault
        size_t readable;     // the moments the file holds after it
    };
    // A fresh journal: write 1 is the header with the first moment's, then
    // one write and (durable) one sync per moment; a compaction writes and
    // syncs the whole fresh file once.
    const uint64_t compactafter3 = journal::headerbytes + 3 * journal::recordbytes;
    const faultcase cases[] = {
        {"the header's write", {call::write, 1, EIO}, 0, 0, 0},
        {"the third moment's write, the disk full", {call::write, 4, ENOSPC}, 0, 2, 2},
        {"the first moment's sync", {call::sync, 1, EIO}, 0, 0, 1},
        {"the fifth moment's sync", {call::sync, 5, EIO}, 0, 4, 5},
        {"the compaction's write", {call::write, 5, ENOSPC}, compactafter3, 3, 3},
        {"the compaction's sync", {call::sync, 4, EIO}, compactafter3, 3, 3},
    };
    const int16_t picks[] = {0, 1, 2, 3, 4, 5};
    for (const faultcase& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::folder dir;
        const fs::path path = dir.path / "night.journal";
        journal::keeper k;
        std::string note;
        ASSERT_EQ(journal::start(k, path.string(), "", note), journal::started::keeping) << note;
        EXPECT_FALSE(journal::offer(k, threeteams(), note));
        k.durable = true;
        if (c.compactat) k.compactat = c.compactat;

        seam fault(c.fault);
        std::vector<std::string> said;
        for (size_t i = 0; i < std::size(picks); i++) {
            said.push_back(journal::write(k, fixture::moment(picks[i], 30 - picks[i]), 1000 * (i + 1), uint32_t(i + 1)));
            if (i == c.failsat) {
                EXPECT_EQ(planned.seen, c.fault.nth) << "the fault did not come at this moment";
            }
        }
        const std::vector<uint8_t> after = bytesof(path);
        EXPECT_EQ(journal::write(k, fixture::moment(5, 1), 9000, 9), "") << "a write after the fault";
        EXPECT_EQ(bytesof(path), after) << "the journal changed after the fault";
        journal::close(k);

        for (size_t i = 0; i < said.size(); i++) {
            EXPECT_EQ(said[i], i == c.failsat ? journal::cannotwritemessage(path.string(), std::strerror(c.fault.error)) : "")
                << "moment " << i;
        }
        std::vector<draft::stamped> kept = momentsin(path);
        ASSERT_EQ(kept.size(), c.readable);
        for (size_t i = 0; i < kept.size(); i++) {
            EXPECT_EQ(kept[i].moment.pickindex, picks[i]) << "moment " << i;
            EXPECT_EQ(kept[i].moment.remaining, 30 - picks[i]) << "moment " << i;
        }
        EXPECT_FALSE(fs::exists(path.string() + ".new")) << "a compaction's fresh file was left";
    }
}
