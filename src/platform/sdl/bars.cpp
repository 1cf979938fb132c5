// The side bars' letters and code, drawn once for each change of what they say.
#include "platform/sdl/bars.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "draft/draftstate.h"
#include "feed/feed.h"
#include "platform/sdl/backend.h"

namespace sdlbars {

// ---------------------------------------------------------------- the font

// Beside the program first (the Windows zip's fonts folder), then where
// Debian's fonts-dejavu-core puts it.
static constexpr const char* fontname = "DejaVuSans-Bold.ttf";
#ifndef PICKWATCH_FONTDIR
#define PICKWATCH_FONTDIR "/usr/share/fonts/truetype/dejavu"
#endif

static struct {
    bool tried = false;
    TTF_Font* font = nullptr;
    int capsper100 = 0;  // the capitals' height in pixels at 100 pixels to the em
} type;

static TTF_Font* openfont() {
    std::vector<std::string> places;
    if (char* base = SDL_GetBasePath()) {
        places.push_back(std::string(base) + "fonts/" + fontname);
        SDL_free(base);
    }
    places.push_back(std::string(PICKWATCH_FONTDIR) + "/" + fontname);
    std::string tried;
    for (const std::string& path : places) {
        if (TTF_Font* font = TTF_OpenFont(path.c_str(), 100)) return font;
        tried += (tried.empty() ? "" : " or ") + path;
    }
    sdlback::complain("pickwatch: the side bars have no font (no %s): they show only the live view's code\n",
                      tried.c_str());
    return nullptr;
}

bool available() {
    if (type.tried) return type.font != nullptr;
    type.tried = true;
    if (TTF_Init() != 0) {
        sdlback::complain("pickwatch: the side bars' font cannot be read (%s): they show only the live view's code\n",
                          TTF_GetError());
        return false;
    }
    type.font = openfont();
    int minx, maxx, miny, maxy, advance;
    if (type.font && TTF_GlyphMetrics32(type.font, 'H', &minx, &maxx, &miny, &maxy, &advance) == 0)
        type.capsper100 = maxy;
    if (type.capsper100 <= 0 && type.font) {
        TTF_CloseFont(type.font);
        type.font = nullptr;
    }
    return type.font != nullptr;
}

// The font's size whose capitals are at least letters pixels tall.
static int sizefor(int letters) { return std::max(1, (letters * 100 + type.capsper100 - 1) / type.capsper100); }

static int width(const std::string& text, int size) {
    int w = 0, h = 0;
    TTF_SetFontSize(type.font, size);
    if (TTF_SizeUTF8(type.font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// ---------------------------------------------------------------- rows

struct look {
    int letters;
    SDL_Color colour;
};

static look lookof(style s, const places& where) {
    switch (s) {
    case style::main: return {where.mainletters, {255, 255, 255, 255}};
    case style::label: return {where.listletters, {170, 170, 170, 255}};
    case style::list: return {where.listletters, {255, 255, 255, 255}};
    case style::big: return {where.bigletters, {255, 255, 85, 255}};
    case style::alarm: return {where.mainletters, {255, 85, 85, 255}};
    case style::warning: return {where.listletters, {255, 255, 85, 255}};
    case style::note: return {where.mainletters, {255, 255, 85, 255}};
    case style::player: return {where.listletters, {170, 170, 170, 255}};
    case style::mark: return {where.listletters, {255, 85, 85, 255}};
    }
    return {where.listletters, {255, 255, 255, 255}};
}

struct row {
    std::string text;
    int size;  // the font's pixels to the em
    SDL_Color colour;
};

static std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> found;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        if (end > at) found.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return found;
}

// Rows of text at size within room pixels: words joined while they fit; a
// word wider than the bar alone is set smaller, to fit.
static void wrap(std::string_view text, int size, SDL_Color colour, int room, std::vector<row>& rows) {
    std::string current;
    for (const std::string& word : words(text)) {
        std::string joined = current.empty() ? word : current + " " + word;
        if (width(joined, size) <= room) {
            current = std::move(joined);
            continue;
        }
        if (!current.empty()) rows.push_back({current, size, colour});
        current = word;
        if (width(word, size) > room) {
            int smaller = std::max(1, size * room / std::max(1, width(word, size)));
            while (smaller > 1 && width(word, smaller) > room) smaller--;
            rows.push_back({word, smaller, colour});
            current.clear();
        }
    }
    if (!current.empty()) rows.push_back({current, size, colour});
}

static std::vector<row> rowsof(const line& one, const places& where, int room) {
    const look l = lookof(one.style, where);
    const int size = sizefor(l.letters);
    std::vector<row> rows;
    if (one.parts.empty() || width(one.text, size) <= room)
        wrap(one.text, size, l.colour, room, rows);
    else
        for (const std::string& part : one.parts) wrap(part, size, l.colour, room, rows);
    return rows;
}

// ---------------------------------------------------------------- a bar

static void putrow(SDL_Surface* bar, const row& r, int x, int y, int room) {
    TTF_SetFontSize(type.font, r.size);
    SDL_Surface* text = TTF_RenderUTF8_Blended(type.font, r.text.c_str(), r.colour);
    if (!text) return;
    SDL_Rect to{x + std::max(0, (room - text->w) / 2), y, text->w, text->h};
    SDL_BlitSurface(text, nullptr, bar, &to);
    SDL_FreeSurface(text);
}

static int rowheight(const row& r) {
    TTF_SetFontSize(type.font, r.size);
    return TTF_FontLineSkip(type.font);
}

// The space above a line: more above a label, a big line and a warning.
static int spaceabove(const line& one, const places& where) {
    const bool apart = one.style == style::label || one.style == style::big || one.style == style::alarm ||
                       one.style == style::warning || (one.group && one.style == style::list);
    return apart ? where.listletters : where.listletters / 3;
}

static int heightof(const line& one, const places& where, int room) {
    int height = spaceabove(one, where);
    for (const row& r : rowsof(one, where, room)) height += rowheight(r);
    return height;
}

// The lines from y down, each centred; a line (or a group's first line,
// with its group) that would reach past the bar's bottom is left out, with
// every line after it.
static void putlines(SDL_Surface* bar, const std::vector<line>& lines, const places& where, int y) {
    const int room = bar->w;
    for (size_t i = 0; i < lines.size(); i++) {
        const line& one = lines[i];
        const bool startsgroup = one.group && (i == 0 || lines[i - 1].group != one.group);
        if (startsgroup) {
            int height = 0;
            for (size_t j = i; j < lines.size() && lines[j].group == one.group; j++)
                height += heightof(lines[j], where, room);
            if (y + height > bar->h) return;
        } else if (y + heightof(one, where, room) > bar->h) {
            return;
        }
        y += spaceabove(one, where);
        for (const row& r : rowsof(one, where, room)) {
            putrow(bar, r, 0, y, room);
            y += rowheight(r);
        }
    }
}

// The code on a light square with its quiet zone, at the bar's top, at most
// a quarter of the bar's height (a phone reads it from the front rows, and
// the lines under it keep their room); its height, or 0 where the bar is too
// narrow for a code a phone reads.
static constexpr int minmodule = 2;

static int putcode(SDL_Surface* bar, const qr::code& code) {
    if (code.size <= 0) return 0;
    const int side = code.size + 2 * qr::quietzone, module = std::min(bar->w, bar->h / 4) / side;
    if (module < minmodule) return 0;
    const int x0 = (bar->w - side * module) / 2;
    SDL_Rect square{x0, 0, side * module, side * module};
    SDL_FillRect(bar, &square, SDL_MapRGB(bar->format, 255, 255, 255));
    const Uint32 dark = SDL_MapRGB(bar->format, 0, 0, 0);
    for (int y = 0; y < code.size; y++)
        for (int x = 0; x < code.size; x++)
            if (code.at(x, y)) {
                SDL_Rect cell{x0 + (qr::quietzone + x) * module, (qr::quietzone + y) * module, module, module};
                SDL_FillRect(bar, &cell, dark);
            }
    return square.h;
}

// ---------------------------------------------------------------- cache

static struct {
    SDL_Surface* left = nullptr;
    SDL_Surface* right = nullptr;
    places where{};
    std::vector<line> leftsaid, rightsaid;
    std::string address;
    Uint32 format = 0;
} drawn;

static bool sameplaces(const places& a, const places& b) {
    auto same = [](const rect& p, const rect& q) { return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h; };
    return a.shown == b.shown && same(a.left, b.left) && same(a.right, b.right) && a.mainletters == b.mainletters;
}

static SDL_Surface* freshbar(SDL_Surface* old, const rect& area, Uint32 format) {
    if (!old || old->w != area.w || old->h != area.h || old->format->format != format) {
        if (old) SDL_FreeSurface(old);
        old = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, format);
    }
    if (old) SDL_FillRect(old, nullptr, SDL_MapRGB(old->format, 0, 0, 0));
    return old;
}

static void copybar(SDL_Surface* bar, const rect& area, SDL_Surface* surface, std::vector<SDL_Rect>& updated) {
    if (!bar) return;
    SDL_Rect to{area.x, area.y, area.w, area.h};
    SDL_BlitSurface(bar, nullptr, surface, &to);
    updated.push_back({area.x, area.y, area.w, area.h});
}

void drawbars(SDL_Surface* surface, const places& where, const facts& told, const qr::code& code, bool whole,
              std::vector<SDL_Rect>& updated) {
    if (!where.shown || !available()) return;
    std::vector<line> left = leftlines(told), right = rightlines(told);
    const bool moved = !sameplaces(where, drawn.where) || surface->format->format != drawn.format;
    const bool leftdue = moved || !drawn.left || left != drawn.leftsaid;
    const bool rightdue = moved || !drawn.right || right != drawn.rightsaid || told.address != drawn.address;
    if (leftdue) {
        drawn.left = freshbar(drawn.left, where.left, surface->format->format);
        if (drawn.left) putlines(drawn.left, left, where, 0);
        drawn.leftsaid = std::move(left);
    }
    if (rightdue) {
        drawn.right = freshbar(drawn.right, where.right, surface->format->format);
        if (drawn.right) putlines(drawn.right, right, where, putcode(drawn.right, code));
        drawn.rightsaid = std::move(right);
        drawn.address = told.address;
    }
    drawn.where = where;
    drawn.format = surface->format->format;
    if (whole || leftdue) copybar(drawn.left, where.left, surface, updated);
    if (whole || rightdue) copybar(drawn.right, where.right, surface, updated);
}

void closebars() {
    for (SDL_Surface** bar : {&drawn.left, &drawn.right}) {
        if (*bar) SDL_FreeSurface(*bar);
        *bar = nullptr;
    }
    if (type.font) TTF_CloseFont(type.font);
    type.font = nullptr;
}

// ---------------------------------------------------------------- what they are told

// The team of pick p (from 0), in the league's own spelling; empty past the last pick.
static std::string teamofpick(int p) {
    const int total = int(draftstate.numteams) * int(draftstate.numrounds);
    if (!draftstate.pickorder || !draftstate.teamnames || p < 0 || p >= total) return {};
    const int16_t team = draftstate.pickorder[p];
    if (team < 1 || team > draftstate.numteams) return {};
    return feed::teamwords(team);
}

// The program's warnings said at start-up, without the program's name: a
// misspelled setting, the live view's port taken, the announcer or the
// journal that could not start, the desk that could not. Only these kinds:
// the other lines inform (where the view is, the resume offer) or are not
// for the room at all (the desk's PIN).
static std::vector<std::string> startupwarnings() {
    constexpr std::string_view own = "pickwatch: ";
    constexpr std::array<std::string_view, 6> warnings = {
        "is not a setting of Pickwatch", "the live view cannot listen", "the announcer is off",
        "cannot write the journal",      "the desk stays off",          "cannot be kept in"};
    std::vector<std::string> found;
    for (const std::string& said : sdlback::complaints()) {
        if (said.compare(0, own.size(), own) != 0) continue;
        std::string_view text = std::string_view(said).substr(own.size());
        if (std::any_of(warnings.begin(), warnings.end(),
                        [text](std::string_view one) { return text.find(one) != std::string_view::npos; }))
            found.emplace_back(text);
    }
    return found;
}

// The picks before the one on the clock (and the last pick, once made),
// newest first, as many as a bar could list; none until the pick book
// holds a player. A pick is marked CORRECTED when it was made again after
// B, or its player was fixed while another pick was on the clock.
static constexpr size_t listedpicks = 12;

static std::vector<made> lastpicks(const draft::moment& now) {
    std::vector<made> listed;
    if (now.phase == draft::phase::title || now.phase == draft::phase::offer) return listed;
    const std::vector<draft::bookentry> book = feed::pickbook();
    if (std::none_of(book.begin(), book.end(), [](const draft::bookentry& one) { return !one.name.empty(); }))
        return listed;
    const std::vector<draft::madepick>& marked = feed::madepicks().picks;
    for (int p = now.pickindex - (now.finished ? 0 : 1); p >= 0 && listed.size() < listedpicks; p--) {
        made one{p, teamofpick(p), {}, false, false};
        if (size_t(p) < book.size()) {
            one.player = book[size_t(p)].name;
            one.corrected = (book[size_t(p)].flags & draft::bookflag::correction) != 0;
        }
        for (const draft::madepick& m : marked)
            if (m.pick == p) {
                one.timedout = m.timedout;
                one.corrected = one.corrected || m.corrected;
            }
        listed.push_back(std::move(one));
    }
    return listed;
}

double nextchange(double now) {
    double next = 1e300;
    if (now < warningseconds && !startupwarnings().empty()) next = warningseconds;
    const feed::deskchange& desk = feed::lastdeskchange();
    if (desk.at >= 0 && now < desk.at + deskchangeseconds) next = std::min(next, desk.at + deskchangeseconds);
    return next;
}

facts gatherfacts(const std::string& address, bool nosound, double now) {
    facts told;
    told.moment = feed::lastmoment();
    told.numteams = draftstate.numteams;
    told.totalpicks = int(draftstate.numteams) * int(draftstate.numrounds);
    told.ondeck = teamofpick(told.moment.pickindex + 1);
    told.inthehole = teamofpick(told.moment.pickindex + 2);
    told.address = address;
    told.nosound = nosound;
    if (now < warningseconds) told.warnings = startupwarnings();
    told.lastpicks = lastpicks(told.moment);
    const feed::deskchange& desk = feed::lastdeskchange();
    told.deskshown = desk.at >= 0 && now - desk.at < deskchangeseconds && told.moment.phase == draft::phase::onclock;
    told.deskseconds = desk.seconds;
    return told;
}

}  // namespace sdlbars
