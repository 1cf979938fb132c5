// Start-up and shutdown: load the league's files, start graphics, run the clock;
// and the one normal way out.
#include <cstdio>

#include "control/control.h"
#include "draft/draftstate.h"
#include "display/display.h"
#include "league/league.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/runtime.h"

namespace pickwatch {

void main() {
    std::printf("\n\nLoading...Please Wait");
    std::fflush(stdout);
    loadnames();
    loadrounds();
    loadtimes();
    loadplayers();
    loadpictures();
    initscreen();
    showlights(2, blankline);
    showlights(1, blankline);
    runclock();
}

}  // namespace pickwatch

static void printfarewell() {
    std::printf("\nThank you for using Pickwatch.\n");
    std::printf("If you found this program of value a gift of $10.00\n");
    std::printf("would be greatly appreciated.  Make checks payable to\n");
    std::printf("%s and mail to:\n\n", payeename);
    for (const char* line : mailingaddress) std::printf("%26s%s\n", "", line);
    std::printf("\n");
}

// The key that ends the farewell screen is left waiting, unread.
void goodbye() {
    showlights(2, "   GOODBYE         AND     ");
    showlights(1, "  GOOD LUCK  ");
    while (!pc::kbhit()) {
    }
    pc::closegraph();
    printfarewell();
    pc::exit(0);
}
