#!/bin/bash
# How fast the desk page's player search answers a keystroke: the page's own
# search code (the part of desk.html between its "search: begin" and
# "search: end" lines, loaded as it is) run by node on a 5,000-player list
# made here (names with accents, as a rankings list has them). Each query is
# typed a letter at a time and every prefix searched, as the page searches on
# each input event; every keystroke is one sample, timed with
# process.hrtime (ns). Prints the median, p99 and worst per keystroke (ms),
# the one-off index build, and the goal (50 ms on a phone) beside them; a
# phone's core is taken as four times slower than this one (the figure x4 is
# given too). Never fails on speed.
#   bench/desk-search.sh [ROUNDS]   (ROUNDS: times each query is typed, 200)
# Needs node.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-200}
code=$(sed -n '/---- search: begin/,/---- search: end/p' "$here/src/services/live/page/desk.html")
[ -n "$code" ] || { echo "desk-search: no search code found in desk.html" >&2; exit 1; }
ROUNDS=$rounds node -e "$code
const firsts = ['Jalen','José','Christian','Amon-Ra','Ja\u2019Marr','Zoë','Björn','Tyreek','CeeDee','Saquon',
  'Patrick','Justin','Bijan','Travis','Mark','Derrick','Kenneth','Dalvin','Élie','Noël','Andrés','Michael'];
const lasts = ['Hurts','Núñez','McCaffrey','St. Brown','Chase','Łukasz','Müller','Hill','Lamb','Barkley',
  'Mahomes','Jefferson','Robinson','Kelce','Andrews','Henry','Walker','Cook','Gagné','Brontë','Peña','Thomas'];
const positions = ['QB','RB','WR','TE','K','DEF'];
let seed = 12345;
const random = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
const players = [];
for (let i = 0; i < 5000; i++)
  players.push([firsts[random(firsts.length)] + ' ' + lasts[random(lasts.length)] + (i % 7 ? '' : ' Jr.'),
                positions[random(positions.length)], 'Team ' + random(32)]);
let t0 = process.hrtime.bigint();
const index = searchindex(players);
const build = Number(process.hrtime.bigint() - t0) / 1e6;
const queries = ['hurts', 'jal hu', 'nunez', 'mccaf', 'st brown', 'zoe', 'ar', 'jr', 'muller', 'xyz', 'ja ch', 'pena'];
const samples = [];
let found = 0;
for (let round = 0; round < Number(process.env.ROUNDS); round++)
  for (const query of queries)
    for (let n = 1; n <= query.length; n++) {
      t0 = process.hrtime.bigint();
      found += search(index, query.slice(0, n), 8).length;
      samples.push(Number(process.hrtime.bigint() - t0));
    }
samples.sort((a, b) => a - b);
const at = (q) => samples[Math.min(samples.length - 1, Math.floor(q * samples.length))];
const ms = (ns) => (ns / 1e6).toFixed(6);
console.log('desk search, 5000 players, ' + samples.length + ' keystrokes (' + queries.length + ' queries typed letter by letter, ' + process.env.ROUNDS + ' times), node ' + process.version);
console.log('  index build (once, when the list arrives): ' + build.toFixed(6) + ' ms');
console.log('  per keystroke: median ' + ms(at(0.5)) + ' ms, p99 ' + ms(at(0.99)) + ' ms, worst ' + ms(samples[samples.length - 1]) + ' ms');
console.log('  as on a phone (x4): median ' + ms(4 * at(0.5)) + ' ms, p99 ' + ms(4 * at(0.99)) + ' ms   (goal: 50 ms)');
if (!found) process.exit(1);
"
