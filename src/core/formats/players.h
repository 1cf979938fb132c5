// The league's players list (PLAYERS.TXT): the players a pick can name, for
// the desk's search. One player a line, UTF-8 text:
//
//   NAME<TAB>POSITION<TAB>PRO TEAM
//
// A line whose first character is '#' is a comment, a blank line is
// skipped; a byte order mark is skipped and lines may end in LF, CR LF or
// CR. Spaces around a field are dropped. The name is needed; the position
// and the pro team may be empty (a free agent, a team's defense); fields
// after the third are ignored (room for a rank or a note).
//
// The list never stops a draft: a line that cannot be used is refused with
// its reason and left out, and a file that cannot be used at all (too large,
// UTF-16) gives no list; either way a pick can still be typed freely.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

namespace filename {
inline constexpr char players[] = "PLAYERS.TXT";
}

// Far beyond any league's list (5,000 players take some 150 KiB).
inline constexpr size_t playersfilelimit = size_t(4) << 20;
inline constexpr size_t maxplayers = 20000;
// Characters (not bytes) of each field.
inline constexpr size_t playernamelength = 60;
inline constexpr size_t positionlength = 16;
inline constexpr size_t proteamlength = 40;

struct player {
    std::string name, position, team;  // UTF-8, as the league wrote them
};

struct playersfault {
    int64_t line = 0;     // the file's line, from 1; 0 for the whole file
    std::string message;  // what is wrong with it, in a person's words
};

struct playerslist {
    std::vector<player> players;       // in the file's order
    std::vector<playersfault> faults;  // each refused line, or the whole file
    int64_t refused = 0;               // lines refused (the faults keep the first maxplayersfaults)
    bool bom = false;
};
inline constexpr size_t maxplayersfaults = 100;

// The players the bytes list, and what is wrong with the rest.
playerslist readplayers(std::span<const uint8_t> bytes);

// A field's length in characters; 0 as well for bytes that are no UTF-8
// text (utf8problem says why).
size_t utf8characters(std::string_view text);
// Why the text is no field of the list (a byte that is no UTF-8, a control
// character), or "".
std::string utf8problem(std::string_view text);
// The text shown in a message: printable ASCII kept, any other byte as \xNN.
std::string quotedtext(std::string_view text);

}  // namespace formats
