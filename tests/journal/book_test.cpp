// The pick book in the journal: each recording read back whole among the
// moments, a group the file ends inside left out with its bytes, every
// damage to a group found, and the book as it stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "journal/format.h"
#include "journal/journal.h"

namespace {

using bytes = std::vector<uint8_t>;
using draft::bookentry;
namespace flag = draft::bookflag;

bytes operator+(bytes a, const bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bytes headerof(const draft::league& l) {
    journal::header h = journal::makeheader(l, journal::version3);
    return bytes(h.begin(), h.end());
}

bytes momentof(int16_t pick, int32_t left, bool running = false) {
    draft::stamped s{fixture::moment(pick, left, running), 1000 + pick, uint32_t(pick), false, true};
    journal::record r = journal::makerecord(s, journal::version3);
    return bytes(r.begin(), r.end());
}

bytes bookof(const bookentry& e) { return journal::makebookrecords(e); }

std::string many(const char* piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; i++) text += piece;
    return text;
}

// Recordings of every length of text: none (a pick cleared), within one
// record, exactly one, one byte over, and the most each field holds.
const std::vector<bookentry> recordings = {
    {0, "Jalen Hurts", "QB", "PHI", flag::listed, 5000, 4},
    {1, "Jos\xC3\xA9 Ram\xC3\xADrez", "3B", "CLE", flag::listed, 6000, 5},
    {0, "", "", "", flag::correction, 7000, 6},
    {2, "Sixteen bytes ok", "", "", 0, 8000, 7},
    {1, "Seventeen bytes 1", "", "", flag::correction | flag::insisted, 9000, 8},
    {2, many("\xC3\xA9", 120), many("P", 64), many("\xE5\xA4\xA7", 53) + "x", flag::correction | flag::undo, 10000, 9},
};

// Moments and recordings interleaved, as a night writes them.
bytes nightbytes(const draft::league& l) {
    return headerof(l) + momentof(0, 30) + momentof(0, 29, true) + bookof(recordings[0]) + momentof(1, 30) +
           bookof(recordings[1]) + bookof(recordings[2]) + momentof(2, 30) + bookof(recordings[3]) +
           bookof(recordings[4]) + bookof(recordings[5]) + momentof(2, 28, true);
}

bool same(const bookentry& a, const bookentry& b) {
    return a.pick == b.pick && a.name == b.name && a.position == b.position && a.team == b.team &&
           a.flags == b.flags && a.at == b.at && a.steady == b.steady;
}

}  // namespace

TEST(PickBookRecords, ReadBackWholeAmongTheMoments) {
    draft::league l = fixture::journalleague();
    bytes whole = nightbytes(l);
    std::vector<draft::stamped> moments;
    std::vector<bookentry> book;
    journal::reading got = journal::readnight(whole, l, &moments, &book);
    ASSERT_EQ(got.problem, journal::fault::none) << journal::reason(got);
    EXPECT_EQ(got.keepbytes, whole.size());
    EXPECT_EQ(moments.size(), 5u);
    ASSERT_EQ(book.size(), recordings.size());
    for (size_t i = 0; i < book.size(); i++) EXPECT_TRUE(same(book[i], recordings[i])) << i;
    ASSERT_TRUE(got.last);
    EXPECT_EQ(got.last->pickindex, 2);
    // Without a book asked for, the moments read the same.
    std::vector<draft::stamped> alone;
    EXPECT_EQ(journal::readmoments(whole, l, &alone).keepbytes, whole.size());
    EXPECT_EQ(alone.size(), moments.size());
}

// A crash at any byte: every group the file holds whole is read, the one it
// ends inside is left out and the bytes to keep end before it, never inside.
TEST(PickBookRecords, ACutAtAnyByteKeepsEveryWholeGroupAndNoPart) {
    draft::league l = fixture::journalleague();
    bytes whole = nightbytes(l);
    std::vector<size_t> ends;  // where each whole record or group ends
    {
        size_t at = journal::headerbytes;
        auto add = [&](const bytes& b) { ends.push_back(at += b.size()); };
        add(momentof(0, 30)), add(momentof(0, 29, true)), add(bookof(recordings[0])), add(momentof(1, 30));
        add(bookof(recordings[1])), add(bookof(recordings[2])), add(momentof(2, 30)), add(bookof(recordings[3]));
        add(bookof(recordings[4])), add(bookof(recordings[5])), add(momentof(2, 28, true));
    }
    const size_t recordingsbefore[] = {0, 0, 1, 1, 2, 3, 3, 4, 5, 6, 6};
    for (size_t cut = journal::headerbytes; cut <= whole.size(); cut++) {
        std::vector<bookentry> book;
        journal::reading got = journal::readnight(bytes(whole.begin(), whole.begin() + long(cut)), l, nullptr, &book);
        ASSERT_EQ(got.problem, journal::fault::none) << cut;
        size_t kept = journal::headerbytes, expected = 0;
        for (size_t i = 0; i < ends.size() && ends[i] <= cut; i++) kept = ends[i], expected = recordingsbefore[i];
        EXPECT_EQ(got.keepbytes, kept) << cut;
        ASSERT_EQ(book.size(), expected) << cut;
        for (size_t i = 0; i < book.size(); i++) EXPECT_TRUE(same(book[i], recordings[i])) << cut;
    }
}

TEST(PickBookRecords, ADamagedGroupIsFound) {
    draft::league l = fixture::journalleague();
    const bytes group = bookof(recordings[1]);  // a head and two text records
    auto resealed = [](bytes b, size_t record) {
        uint8_t* r = b.data() + record * journal::recordbytes;
        journal::put32(r + journal::checkedbytes, journal::checksum(r, journal::checkedbytes));
        return b;
    };
    auto changed = [&](size_t record, size_t at, uint8_t value) {
        bytes b = group;
        b[record * journal::recordbytes + at] = value;
        return resealed(b, record);
    };
    const bytes head(group.begin(), group.begin() + journal::recordbytes);
    const bytes text(group.begin() + journal::recordbytes, group.begin() + 2 * journal::recordbytes);
    struct damagecase {
        const char* what;
        bytes records;  // after a moment of pick 0, before one of pick 1
    };
    const damagecase cases[] = {
        {"a text record without its head", text},
        {"a moment inside a group", head + momentof(0, 29) + bytes(group.begin() + 24, group.end())},
        {"the text out of order", head + bytes(group.begin() + 48, group.end()) + text},
        {"a text record of another pick", changed(1, 0, 2)},
        {"a head inside a group", head + group},
        {"sizes that need another count of records", changed(0, 7, 3)},
        {"bytes after the text not zero", changed(2, 19, 'x')},
        {"a name that is no UTF-8", changed(1, 4, 0xFF)},
        {"a control character", changed(1, 5, 0x07)},
        {"a flag none is written with", changed(0, 3, 0x40)},
        {"a position without a name", resealed(changed(0, 4, 0), 0)},
    };
    for (const damagecase& c : cases) {
        bytes file = headerof(l) + momentof(0, 30) + c.records + momentof(1, 30);
        journal::reading got = journal::readnight(file, l, nullptr, nullptr);
        EXPECT_EQ(got.problem, journal::fault::badbook) << c.what;
        EXPECT_NE(journal::reason(got).find("pick book"), std::string::npos) << c.what;
    }
    // In a journal of an earlier version a book record is no moment at all.
    journal::header v2 = journal::makeheader(l, journal::version2);
    bytes file = bytes(v2.begin(), v2.end()) + group;
    EXPECT_EQ(journal::readnight(file, l, nullptr, nullptr).problem, journal::fault::badrecord);
    // A group naming a pick beyond the draft.
    bookentry beyond = recordings[0];
    beyond.pick = 6;
    EXPECT_EQ(journal::readnight(headerof(l) + bookof(beyond), l, nullptr, nullptr).problem, journal::fault::beyonddraft);
    // What no record can hold is never written.
    bookentry toolong = recordings[0];
    toolong.name = std::string(journal::booknamebytes + 1, 'n');
    EXPECT_TRUE(journal::makebookrecords(toolong).empty());
}

TEST(PickBook, StandsAsTheLastRecordingOfEachPick) {
    std::vector<bookentry> book = draft::standing(recordings, 4);
    ASSERT_EQ(book.size(), 4u);
    EXPECT_EQ(book[0].name, "");  // recorded, then cleared
    EXPECT_EQ(book[0].flags, flag::correction);
    EXPECT_EQ(book[1].name, "Seventeen bytes 1");
    EXPECT_EQ(book[2].flags, flag::correction | flag::undo);
    EXPECT_EQ(book[3].name, "");  // never recorded
    EXPECT_EQ(book[3].pick, 3);
    EXPECT_TRUE(draft::standing(recordings, 0).empty());
}
