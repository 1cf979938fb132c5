// The board's character set and the centring of a name.
#include "formats/board.h"

#include <cstring>

namespace formats {

// Digits and letters lie at their ASCII distance from '0': '7' gives 7, 'A' gives 65 - 48 = 17,
// and 'a' gives 49, past the drawn glyphs but still accepted by boardchar.
int glyphindex(unsigned char ch) {
    bool alnum = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    if (alnum) return ch - '0';
    // For a zero byte strchr would find the terminator of boardmarks and give 10 + 6 = 16, the
    // unused glyph, so zero is refused first.
    const char* mark = ch ? std::strchr(boardmarks, ch) : nullptr;
    return mark ? blankglyph + int(mark - boardmarks) : -1;
}

char glyphcharacter(int index) {
    if (index >= 0 && index < blankglyph) return char('0' + index);
    if (index >= blankglyph && index < unusedglyph) return boardmarks[index - blankglyph];
    if (index > unusedglyph && index < boardglyphs) return char('0' + index);
    return '\0';
}

int firstrefused(const char* text) {
    for (int i = 0; text[i]; i++)
        if (!boardchar(static_cast<unsigned char>(text[i]))) return i;
    return -1;
}

void centrename(char* row, const char* name) {
    int len = int(std::strlen(name));
    // A name of 5 characters gets 4 spaces on each side, one of 4 gets 5 before and 4 after. The
    // caller must have tested that the name has at most 13.
    int right = 6 - len / 2;
    int left = rowlength - (len + right);
    std::memcpy(row, blankline, left);  // no terminator: the zero-filled row ends it
    std::strcat(row, name);
    std::strncat(row, blankline, rowlength - (left + len));
}

std::string_view namerow(const teamrecord& record, int row) {
    // The result points into the record and must not outlive it.
    std::string_view text(record.text + (rowlength + 1) * row, rowlength);
    text = text.substr(0, text.find('\0'));
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace formats
