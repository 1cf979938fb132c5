// The draft's state as the live view's page reads it: one JSON object per
// moment, built on the main thread from the moment and the league data.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "draft/draftstate.h"
#include "live/live.h"

namespace live {

// ---------------------------------------------------------------- JSON text

// Text as a JSON string. The board's text is one byte a character, so a
// byte past ASCII is escaped as the character of that number; the pick
// book's recordings are UTF-8 (the desk and the journal see to it) and are
// kept as they are. The quote, the backslash and control characters are
// escaped either way.
static void addstring(std::string& out, std::string_view text, bool utf8 = false) {
    out += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7f || (c > 0x7f && !utf8)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    out += '"';
}

static void addutf8(std::string& out, std::string_view text) { addstring(out, text, true); }

static void addfield(std::string& out, const char* name) {
    if (out.back() != '{') out += ',';
    addstring(out, name);
    out += ':';
}

static void addnumber(std::string& out, const char* name, long value) {
    addfield(out, name);
    out += std::to_string(value);
}

static void addflag(std::string& out, const char* name, bool value) {
    addfield(out, name);
    out += value ? "true" : "false";
}

// ---------------------------------------------------------------- teams

static int32_t pickcount() { return int32_t(draftstate.numteams) * draftstate.numrounds; }

// {"team":T,"name":"UPPER LOWER","rows":["UPPER","LOWER"]} for a pick, or
// null past either end of the draft.
static void addteam(std::string& out, const char* name, int32_t pick) {
    addfield(out, name);
    if (pick < 0 || pick >= pickcount()) {
        out += "null";
        return;
    }
    int team = draftstate.pickorder[pick];
    const teamrecord& record = draftstate.teamnames[team - 1];
    std::string_view upper = formats::namerow(record, 0), lower = formats::namerow(record, 1);
    std::string both(upper);
    if (!upper.empty() && !lower.empty()) both += ' ';
    both += lower;
    out += '{';
    addnumber(out, "team", team);
    addfield(out, "name");
    addstring(out, both);
    addfield(out, "rows");
    out += '[';
    addstring(out, upper);
    out += ',';
    addstring(out, lower);
    out += "]}";
}

// ---------------------------------------------------------------- the state

// The face's three digits as the room reads them: "130" is "1:30".
static std::string clocktext(const char* digits) {
    if (!digits[0] || !digits[1] || !digits[2]) return {};
    const char text[] = {digits[0], ':', digits[1], digits[2]};
    return std::string(text, sizeof text);
}

std::string statejson(const draft::moment& moment, const char* clockdigits) {
    const int32_t picks = pickcount();
    // After the last pick the index has run one past the end: the pick shown
    // is the last one made.
    const int32_t pick = moment.pickindex < picks ? moment.pickindex : picks - 1;
    // On the title and the resume offer no team is on the clock yet: the
    // pick shown is the next to go on it.
    const bool waiting = moment.phase == draft::phase::title || moment.phase == draft::phase::offer;
    const bool over = moment.phase == draft::phase::over;
    std::string out = "{";
    addfield(out, "phase");
    addstring(out, draft::phasename(moment.phase));
    addflag(out, "running", moment.running);
    addflag(out, "finished", moment.finished);
    addfield(out, "clock");
    addstring(out, clocktext(clockdigits));
    // A late second can take the count below zero at a time-out, where
    // the face shows 0:00.
    addnumber(out, "remaining", std::max<int32_t>(moment.remaining, 0));
    addnumber(out, "seconds", draftstate.timerseconds);
    addnumber(out, "roundseconds", picktime(pick));
    addnumber(out, "pick", pick + 1);
    addnumber(out, "picks", picks);
    addnumber(out, "round", moment.roundnumber);
    addnumber(out, "rounds", draftstate.numrounds);
    addnumber(out, "inround", pick % draftstate.numteams + 1);
    addnumber(out, "teams", draftstate.numteams);
    const int32_t next = waiting ? pick : pick + 1;
    addteam(out, "onclock", waiting || over ? -1 : pick);
    addteam(out, "ondeck", over ? -1 : next);
    addteam(out, "inhole", over ? -1 : next + 1);
    addfield(out, "recent");
    out += '[';
    const int32_t made = moment.finished ? picks : moment.pickindex;
    for (int32_t p = made - 1; p >= 0 && p >= made - recentpicks; p--) {
        if (p != made - 1) out += ',';
        out += '{';
        addnumber(out, "pick", p + 1);
        addnumber(out, "round", p / draftstate.numteams + 1);
        addteam(out, "team", p);
        out += '}';
    }
    out += "]}";
    return out;
}

// ---------------------------------------------------------------- the last picks

std::string lastpicksjson(std::span<const draft::visit> visits) {
    std::string out = "[";
    int listed = 0;
    for (auto visit = visits.rbegin(); visit != visits.rend() && listed < lastpicks; ++visit) {
        if (visit->end == draft::ending::open) continue;
        if (listed++ > 0) out += ',';
        const int32_t teams = std::max<int32_t>(draftstate.numteams, 1);
        out += '{';
        addnumber(out, "pick", visit->pick + 1);
        addnumber(out, "round", visit->pick / teams + 1);
        addnumber(out, "inround", visit->pick % teams + 1);
        addteam(out, "team", visit->pick);
        addnumber(out, "clockseconds", long(draft::wholeseconds(visit->clockms)));
        addnumber(out, "pausedseconds", long(draft::wholeseconds(visit->pausedms)));
        addfield(out, "ended");
        addstring(out, draft::endingname(visit->end));
        out += '}';
    }
    return out + "]";
}

// ---------------------------------------------------------------- the pick book

std::string playerjson(const draft::bookentry& entry) {
    std::string out = "{";
    addnumber(out, "pick", entry.pick);
    addfield(out, "player");
    addutf8(out, entry.name);
    addfield(out, "position");
    addutf8(out, entry.position);
    addfield(out, "team");
    addutf8(out, entry.team);
    return out + "}";
}

std::string playersjson() {
    std::string out = "{\"players\":[";
    if (draftstate.players)
        for (const formats::player& listed : draftstate.players->players) {
            if (out.back() != '[') out += ",";
            out += "[";
            addutf8(out, listed.name);
            out += ",";
            addutf8(out, listed.position);
            out += ",";
            addutf8(out, listed.team);
            out += "]";
        }
    return out + "]}\n";
}

std::string bookleaguejson() {
    std::string out = "{\"teams\":[";
    for (int16_t team = 1; team <= draftstate.numteams; team++) {
        const teamrecord& record = draftstate.teamnames[team - 1];
        std::string_view upper = formats::namerow(record, 0), lower = formats::namerow(record, 1);
        if (team > 1) out += ",";
        addstring(out, std::string(upper) + (!upper.empty() && !lower.empty() ? " " : "") + std::string(lower));
    }
    out += "],\"order\":[";
    for (int32_t pick = 0; pick < pickcount(); pick++) out += (pick ? "," : "") + std::to_string(draftstate.pickorder[pick]);
    return out + "]}";
}

std::string bookjson(std::span<const draft::bookentry> standing) {
    std::string out = "[";
    for (const draft::bookentry& entry : standing) {
        if (entry.name.empty()) continue;
        if (out.size() > 1) out += ",";
        out += playerjson(entry);
    }
    return out + "]";
}

}  // namespace live
