// The pick book as it stands.
#include "draft/book.h"

namespace draft {

std::vector<bookentry> standing(std::span<const bookentry> recordings, int32_t picks) {
    // A negative count would wrap to a huge size_t, so it gives an empty book.
    std::vector<bookentry> book(size_t(picks > 0 ? picks : 0));
    for (size_t i = 0; i < book.size(); i++) book[i].pick = int16_t(i);
    // Recordings must come in the order made, as a later one overwrites an earlier; picks outside
    // the book are skipped.
    for (const bookentry& entry : recordings)
        if (entry.pick >= 0 && size_t(entry.pick) < book.size()) book[size_t(entry.pick)] = entry;
    return book;
}

std::optional<bookentry> undoing(std::span<const bookentry> recordings, int16_t pick) {
    std::vector<const bookentry*> stack;
    for (const bookentry& entry : recordings) {
        if (entry.pick != pick) continue;
        if (!(entry.flags & bookflag::undo)) {
            stack.push_back(&entry);
        } else if (!stack.empty()) {
            stack.pop_back();
        }
    }
    bool firstisplain = !stack.empty() && !(stack.front()->flags & bookflag::correction);
    // Plain A, corrections B and C, then one undo leave A and B: size 2 passes and the result
    // carries A. A lone correction passes too, and its undo has no name.
    if (stack.size() < (firstisplain ? 2u : 1u)) return std::nullopt;
    bookentry back;
    back.pick = pick;
    if (stack.size() >= 2) {
        const bookentry& before = *stack[stack.size() - 2];
        back.name = before.name, back.position = before.position, back.team = before.team;
        // An insisted bit on the earlier recording is not carried over.
        back.flags = uint8_t(before.flags & (bookflag::listed | bookflag::correction));
    }
    back.flags |= bookflag::undo;
    return back;
}

}  // namespace draft
