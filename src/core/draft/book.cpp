// The pick book as it stands.
#include "draft/book.h"

namespace draft {

std::vector<bookentry> standing(std::span<const bookentry> recordings, int32_t picks) {
    std::vector<bookentry> book(size_t(picks > 0 ? picks : 0));
    for (size_t i = 0; i < book.size(); i++) book[i].pick = int16_t(i);
    for (const bookentry& entry : recordings)
        if (entry.pick >= 0 && size_t(entry.pick) < book.size()) book[size_t(entry.pick)] = entry;
    return book;
}

}  // namespace draft
