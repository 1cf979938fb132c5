// The draft clock: the title screen, then for every pick the team on the
// board, the countdown on the face, the alerts and the operator's commands.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "control/control.h"
#include "draft/draftstate.h"
#include "display/display.h"
#include "formats/league.h"
#include "pc/keycodes.h"
#include "feed/feed.h"
#include "pc/keyboard.h"
#include "pc/speaker.h"
#include "pc/timing.h"

static struct {
    bool running;
    int16_t pickindex;     // into pickorder, from 0
    int16_t roundnumber;   // pickindex / numteams + 1
    int32_t remaining;     // seconds left for the pick
    int32_t lasttime;      // time at the last counted second, start or stop
    draft::cause cause;    // what the moments being told come from
} loop;

// ---------------------------------------------------------------- the feed

static void tellfeed(draft::phase phase, bool finished = false) {
    draft::moment moment;
    moment.phase = phase;
    moment.running = loop.running;
    moment.finished = finished;
    moment.pickindex = loop.pickindex;
    moment.roundnumber = loop.roundnumber;
    moment.remaining = loop.remaining;
    moment.cause = loop.cause;
    feed::draftchanged(moment);
}

// ---------------------------------------------------------------- board

static void showteam() {
    int16_t team = draftstate.pickorder[loop.pickindex];
    showlights(2, draftstate.teamnames[team - 1].text);
}

static void showround() {
    std::snprintf(draftstate.roundtext, sizeof draftstate.roundtext, "   ROUND %d   ",
                  int(loop.roundnumber));
    showlights(1, draftstate.roundtext);
}

// ---------------------------------------------------------------- sounds

static void warningchime() {
    pc::sound(1000);
    pc::delay(200);
    pc::sound(500);
    pc::delay(200);
    pc::nosound();
}

void countdownbeeps() {
    for (int i = 0; i < 4; i++) {
        pc::sound(1000);
        pc::delay(50);
        pc::nosound();
        pc::delay(50);
    }
}

// ---------------------------------------------------------------- moving through the draft

// Stops the clock and shows the full time of a pick: the one on the clock,
// or the one a command is about to show.
static void resetclock(int32_t pick) {
    loop.running = false;
    loop.remaining = picktime(pick);
    showclock(draftstate.clockdigits, loop.remaining);
}

static void advance() {
    loop.pickindex++;
    if (int32_t(loop.pickindex) == int32_t(draftstate.numteams) * draftstate.numrounds) {
        tellfeed(draft::phase::over, true);
        goodbye();
    }
    if (loop.pickindex % draftstate.numteams == 0) {
        loop.roundnumber++;
        showround();
    }
    showteam();
}

static void backonepick() {
    resetclock(loop.pickindex > 0 ? loop.pickindex - 1 : 0);
    if (loop.pickindex == 0) return;
    loop.pickindex--;
    if (loop.pickindex % draftstate.numteams == draftstate.numteams - 1) {
        if (loop.roundnumber > 1) loop.roundnumber--;
        showround();
    }
    showteam();
}

static void timeout() {
    loop.cause = draft::cause::timeout;
    tellfeed(draft::phase::timeout);
    pc::sound(300);
    pc::sleep(2);
    pc::nosound();
    showlights(2, "    TIME'S         UP!!    ");
    pc::sleep(2);
    advance();
    resetclock(loop.pickindex);
    tellfeed(draft::phase::onclock);
}

// ---------------------------------------------------------------- the count

// Takes every second that passed since the last tick, redraws the digits
// that changed, then sounds the alert of the new count.
// Redraws the digits of the count that changed.
static void showcount() {
    formatclock(draftstate.newdigits, loop.remaining);
    for (int i = 0; i < 3; i++)
        if (draftstate.newdigits[i] != draftstate.clockdigits[i])
            putdigit(digitx[i], int16_t(draftstate.newdigits[i] - '0'));
    std::strcpy(draftstate.clockdigits, draftstate.newdigits);
}

static void tick(int32_t now) {
    loop.remaining -= now - loop.lasttime;
    loop.lasttime = now;
    showcount();
    loop.cause = draft::cause::tick;
    if (loop.remaining > 0) tellfeed(draft::phase::onclock);

    if (loop.remaining == 30 || loop.remaining == 20)
        warningchime();
    else if (loop.remaining >= 1 && loop.remaining <= 10)
        countdownbeeps();
    else if (loop.remaining <= 0)
        timeout();
}

// ---------------------------------------------------------------- commands

int16_t readcommand() {
    if (!pc::kbhit()) return cmdnone;
    switch (pc::getch()) {
        case ' ': return cmdstartstop;
        case '\r': return cmdnextpick;
        case 27: return cmdquit;
        case 'R': case 'r': return cmdreset;
        case 'B': case 'b': return cmdback;
        case 0: return pc::getch() == pc::keys::desktime ? cmddesktime : cmdnone;  // an extended key
        default: return cmdnone;
    }
}

// The desk's seconds added to (or taken from) the pick on the clock, running
// or stopped; the count stays within what the face shows, and never reaches
// zero by the operator's hand: a time-out only ever comes from the clock.
static void changetime(int32_t seconds) {
    loop.remaining = std::clamp<int32_t>(loop.remaining + seconds, 1, formats::maxtimer);
    showcount();
}

// What each command's moments come from.
static draft::cause causeof(int16_t command) {
    switch (command) {
        case cmdstartstop: return draft::cause::startstop;
        case cmdnextpick: return draft::cause::enter;
        case cmdreset: return draft::cause::reset;
        case cmdback: return draft::cause::back;
        case cmdquit: return draft::cause::esc;
        case cmddesktime: return draft::cause::desktime;
        default: return draft::cause::none;
    }
}

static void docommand(int16_t command) {
    if (command == cmdnone) return;
    loop.cause = causeof(command);
    switch (command) {
        case cmdstartstop:
            loop.running = !loop.running;
            loop.lasttime = pc::time();
            break;
        case cmdnextpick:
            resetclock(loop.pickindex + 1);  // after the last pick: its own time, under GOODBYE
            advance();
            break;
        case cmdreset: resetclock(loop.pickindex); break;
        case cmdback: backonepick(); break;
        case cmddesktime: changetime(pc::keyvalue()); break;
        case cmdquit:
            tellfeed(draft::phase::over);
            goodbye();
        default: return;
    }
    tellfeed(draft::phase::onclock);
}

// ---------------------------------------------------------------- the title

static void titlescreen() {
    formatclock(draftstate.clockdigits, loop.remaining);
    putdigit(digitx[0], int16_t(draftstate.clockdigits[0] - '0'));
    putcolon();
    putdigit(digitx[1], int16_t(draftstate.clockdigits[1] - '0'));
    putdigit(digitx[2], int16_t(draftstate.clockdigits[2] - '0'));
    showlights(2, "     PKW       DRAFT TIMER ");
    showlights(1, "VERSION 1.00 ");
    loop.cause = draft::cause::shown;
    tellfeed(draft::phase::title);
    while (!pc::kbhit()) {
    }
    if (pc::getch() == 0) pc::getch();
}

// ---------------------------------------------------------------- resuming a draft

// The offer's upper board takes turns, each for this many seconds, between
// what is offered (RESUME DRAFT over the pick's place in its round), the
// keys that answer it, the team whose pick it is, and how the run it was
// kept in ended; the round on the bottom row and the seconds that were left
// on the face stay.
inline constexpr int32_t offerturn = 2;
enum class offerturns { offered, keys, team, ending, count };

static void showofferrows(const feed::keptdraft& kept, offerturns turn) {
    if (turn == offerturns::team) {
        showlights(2, draftstate.teamnames[draftstate.pickorder[kept.at.pickindex] - 1].text);
        return;
    }
    char text[28] = {};
    char pick[formats::namelimit + 1];
    std::snprintf(pick, sizeof pick, "PICK %d", int(kept.at.pickindex % draftstate.numteams) + 1);
    switch (turn) {
    case offerturns::keys:
        formats::centrename(text, "Y: RESUME");
        formats::centrename(text + 14, "N: START OVER");
        break;
    case offerturns::ending:
        formats::centrename(text, "LAST RUN");
        formats::centrename(text + 14, kept.endedbyesc ? "ENDED BY ESC" : "ENDED: NO ESC");
        break;
    default:
        formats::centrename(text, "RESUME DRAFT");
        formats::centrename(text + 14, pick);
    }
    showlights(2, text);
}

static void showoffer(const feed::keptdraft& kept) {
    const draft::moment& at = kept.at;
    showofferrows(kept, offerturns::offered);
    loop.roundnumber = int16_t(at.pickindex / draftstate.numteams + 1);
    showround();
    showclock(draftstate.clockdigits, at.remaining);
    draft::moment offered = at;
    offered.phase = draft::phase::offer;
    offered.cause = draft::cause::shown;
    feed::draftchanged(offered);
}

enum class answer { resume, afresh };

// Y or N; every other key does nothing, and Esc ends the program.
static answer readanswer(const feed::keptdraft& kept) {
    int turn = 0;
    int32_t turned = pc::time();
    for (;;) {
        while (!pc::kbhit()) {
            int32_t now = pc::time();
            if (now - turned < offerturn) continue;
            turned = now;
            turn = (turn + 1) % int(offerturns::count);
            showofferrows(kept, offerturns(turn));
        }
        switch (pc::getch()) {
        case 'Y': case 'y': return answer::resume;
        case 'N': case 'n': return answer::afresh;
        case 27:
            loop.roundnumber = 1;
            loop.cause = draft::cause::esc;
            tellfeed(draft::phase::over);
            goodbye();
        case 0: pc::getch(); break;  // an extended key's second character
        default: break;
        }
    }
}

// A draft that an earlier run left unfinished is offered once the title
// screen's key is read. Resumed, it goes on at that pick with the seconds
// that were left, the clock stopped; otherwise the draft starts at its
// first pick at full time, as it always does.
static void offerresume() {
    const draft::league shape = draftleague();
    std::optional<feed::keptdraft> kept = feed::draftresume(shape);
    bool fits = kept && kept->at.pickindex >= 0 && kept->at.pickindex < int32_t(shape.pickorder.size()) &&
                kept->at.remaining >= 1 && kept->at.remaining <= picktime(kept->at.pickindex);
    if (!fits) return;
    showoffer(*kept);
    bool resume = readanswer(*kept) == answer::resume;
    feed::draftresumechosen(resume);
    if (resume) {
        loop.pickindex = kept->at.pickindex;
        loop.roundnumber = int16_t(loop.pickindex / draftstate.numteams + 1);
        loop.remaining = kept->at.remaining;
    } else {
        loop.roundnumber = 1;
    }
    showclock(draftstate.clockdigits, loop.remaining);
}

// ---------------------------------------------------------------- runclock

void runclock() {
    loop.running = false;
    loop.pickindex = 0;
    loop.roundnumber = 1;
    loop.remaining = picktime(0);
    loop.lasttime = pc::time();
    titlescreen();
    offerresume();
    showteam();
    showround();
    loop.cause = draft::cause::shown;
    tellfeed(draft::phase::onclock);
    for (;;) {
        if (loop.running) {
            int32_t now = pc::time();
            if (now != loop.lasttime) tick(now);
        }
        docommand(readcommand());
    }
}
