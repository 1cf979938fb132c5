#!/bin/bash
# The desk page's player search, its own code loaded from desk.html: accents
# and case ignored, every typed word inside one of the name's words, a
# word's start ranked before the inside of a word, the list's order kept
# within each, nothing for what no name holds.
#   desk-search-test.sh DESK.HTML NODE
set -u
page=$1 node=$2
code=$(sed -n '/---- search: begin/,/---- search: end/p' "$page")
[ -n "$code" ] || { echo "FAIL: no search code in $page"; exit 1; }
exec "$node" -e "$code
const players = [
  ['Tomas Roma', 'DEF', 'KC'], ['José Núñez', 'RB', 'MIA'], ['Jalen Hurts', 'QB', 'PHI'], ['Amon-Ra St. Brown', 'WR', 'DET'],
  ['Zoë Brontë', 'K', 'NYJ'], ['Christian McCaffrey', 'RB', 'SF'], ['Ja\u2019Marr Chase', 'WR', 'CIN'],
  ['Marvin Harrison Jr.', 'WR', 'ARI'], ['Hurtado Ruiz', 'TE', 'LV'], ['ANDRÉS PEÑA', 'QB', 'DAL'],
];
const index = searchindex(players);
const cases = [  // typed, the names found in order
  ['nunez', ['José Núñez']],
  ['NÚÑ', ['José Núñez']],
  ['jose', ['José Núñez']],
  ['hurt', ['Jalen Hurts', 'Hurtado Ruiz']],
  ['urt', ['Jalen Hurts', 'Hurtado Ruiz']],
  ['jal hu', ['Jalen Hurts']],
  ['hu jal', ['Jalen Hurts']],
  ['ma', ['Ja\u2019Marr Chase', 'Marvin Harrison Jr.', 'Tomas Roma']],
  ['ra', ['Amon-Ra St. Brown']],
  ['st brown', ['Amon-Ra St. Brown']],
  ['zoe bronte', ['Zoë Brontë']],
  ['pena', ['ANDRÉS PEÑA']],
  ['mccaf', ['Christian McCaffrey']],
  ['marr', ['Ja\u2019Marr Chase']],
  ['jr', ['Marvin Harrison Jr.']],
  ['jalen xyz', []],
  ['xyz', []],
  ['', []],
  ['   ', []],
  ['q hurts', []],
];
let failed = 0;
for (const [typed, expected] of cases) {
  const got = search(index, typed, 8).map((e) => e.name);
  if (JSON.stringify(got) !== JSON.stringify(expected)) {
    console.log('FAIL: ' + JSON.stringify(typed) + ' found ' + JSON.stringify(got) + ', not ' + JSON.stringify(expected));
    failed++;
  }
}
const many = searchindex(Array.from({ length: 30 }, (_, i) => ['Player ' + i]));
if (search(many, 'pl', 8).length !== 8) { console.log('FAIL: a search answers at most the names asked for'); failed++; }
process.exit(failed ? 1 : 0);
"
