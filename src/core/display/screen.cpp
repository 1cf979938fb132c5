// Graphics start-up: an EGA or VGA in the EGA's 640x350, 16-colour mode,
// coloured by the palette of LIGHTS.PIC.
#include "draft/draftstate.h"
#include "pc/graphics.h"
#include "display/display.h"
#include "pc/runtime.h"

void initscreen() {
    int16_t driver = 0, mode = 0;
    pc::detectgraph(&driver, &mode);
    if (driver != pc::EGA && driver != pc::VGA)
        fatalerror(pc::faultkind::nographics, nullptr, "\n\nError: Must have EGA or VGA!\n");
    pc::registerfarbgidriver(pc::egavgadriver);
    driver = pc::EGA;
    mode = pc::EGAHI;
    pc::initgraph(&driver, &mode, "");
    pc::setallpalette(&draftstate.lightpalette);
}
