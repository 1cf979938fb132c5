// The screen: a window (full screen by default) that shows the shared
// 640x350 framebuffer in its palette's colours, enlarged sharply.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "pc/graphics.h"
#include "platform/sdl/addresscard.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/bars.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/geometry.h"
#include "feed/feed.h"
#include "platform/sdl/scaler.h"
#include "pc/video.h"

namespace sdlback {

using sdlgeometry::picturewidth;
using sdlgeometry::pictureheight;

// The window's own pixels (SDL's window surface) are drawn here directly,
// and only the part of them that changed is sent to the display: a new
// second redraws one digit's area, not the screen.
static struct {
    SDL_Window* window;
    SDL_Surface* surface;   // the window's pixels, as last fetched
    SDL_Surface* staging;   // 32-bit pixels when the window's own are not 32-bit, or null
    sdlscaler::scaler scaler;
    int outw, outh;         // the output size that scaler was made for
    std::array<uint32_t, 16> colours;  // the palette as output pixels
    std::vector<sdlgeometry::rect> changes;  // picture areas drawn since the last present
    std::array<uint8_t, picturewidth * pictureheight> shown;  // the picture as the window last showed it
    bool whole;             // the whole output is due: new window, size, palette
    bool resend;            // the window's pixels are due again as they are (uncovered)
    bool fullscreen;
    bool markedfullscreen;  // full screen by the window manager's mark, not by SDL's own
    double lastpresent;     // when the last frame was presented
    int connection;         // the X11 display connection, or -1
    std::string address;    // the live view's address beside the picture, empty for none
    qr::code addresscode;   // its QR code
    bool barstried;         // the side bars' font has been looked for
} video;

// ---------------------------------------------------------------- detecting

// SDL falls back to drivers that draw into memory when no display answers;
// those count only when asked for by name in SDL_VIDEODRIVER.
static bool headless(const char* driver) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    bool named = asked && SDL_strcasecmp(asked, driver) == 0;
    return !named && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0 ||
                      SDL_strcasecmp(driver, "evdev") == 0);
}

// On X11 the window's pixels go to the server in shared memory, and only the
// changed rectangles at that; SDL would otherwise keep them in an OpenGL
// texture and redraw the whole window for each change, which without a
// graphics card (Mesa's software OpenGL) costs milliseconds of every core.
// Other video drivers keep SDL's choice; a setting of the variable wins.
static void preferplainpixels() {
    if (SDL_strcasecmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

static bool displayfound() {
    int started;
    {
        quietstderr quiet;
        started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (started != 0) {
        complain("pickwatch: no display found (%s); run it on a desktop, or set DISPLAY\n",
                     SDL_GetError());
        return false;
    }
    if (headless(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        complain("pickwatch: no display found (no X11, Wayland or console screen answered); "
                             "run it on a desktop, or set DISPLAY\n");
        return false;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        complain("pickwatch: no display found: the video system reports no monitor\n");
        return false;
    }
    preferplainpixels();
    return true;
}

static int chosendisplay() {
    int count = SDL_GetNumVideoDisplays();
    if (config.display < count) return config.display;
    complain("pickwatch: PICKWATCH_DISPLAY=%d, but there %s only %d monitor%s; using 0\n",
                 config.display, count == 1 ? "is" : "are", count, count == 1 ? "" : "s");
    return 0;
}

// ---------------------------------------------------------------- window

static void cursorforscreen() { SDL_ShowCursor(video.fullscreen ? SDL_DISABLE : SDL_ENABLE); }

static void dropstaging() {
    if (video.staging) SDL_FreeSurface(video.staging);
    video.staging = nullptr;
}

void closewindow() {
    sdlbars::closebars();
    dropstaging();
    if (video.window) {
        SDL_DestroyWindow(video.window);
        trace("window closed");
    }
    video.window = nullptr;
    video.surface = nullptr;
    SDL_ShowCursor(SDL_ENABLE);
}

[[nodiscard]] static bool failedwindow(const char* what) {
    complain("pickwatch: could not open the screen: %s: %s\n", what, SDL_GetError());
    closewindow();
    return false;
}

// A window's place and size on the display: the display itself in full
// screen; else the scale asked for, or the largest whole scale whose window
// and its frame fit the desktop's work area, centred in it.
static constexpr int guessedtitlebar = 32;  // before the window manager has said

static SDL_Rect windowplace(int display) {
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(display, &usable);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!video.window || SDL_GetWindowBordersSize(video.window, &top, &left, &bottom, &right) != 0 ||
        top + bottom == 0)
        top = guessedtitlebar;
    int framew = left + right, frameh = top + bottom;
    int scale = config.scale ? config.scale
                             : sdlgeometry::defaultscale(usable.w - framew, usable.h - frameh, config.aspect);
    int w = sdlgeometry::windowwidth(scale), h = sdlgeometry::windowheight(scale, config.aspect);
    return {usable.x + std::max(0, (usable.w - w - framew) / 2) + left,
            usable.y + std::max(0, (usable.h - h - frameh) / 2) + top, w, h};
}

static SDL_Rect displayplace(int display) {
    SDL_Rect place{0, 0, 1024, 768};
    SDL_GetDisplayBounds(display, &place);
    return place;
}

// Full screen is a borderless window of the display's size that carries the
// window manager's full-screen mark from before it is first shown: the
// window manager shows it full screen at once, and with none it covers the
// display by its size alone. (SDL's own full screen waits a tenth of a
// second for a window manager to answer, and longer where there is none.)
// Where the desktop has no such mark, SDL's own is used.
static SDL_Window* createwindow(int display) {
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    SDL_Rect place = video.fullscreen ? displayplace(display) : windowplace(display);
    if (video.fullscreen) flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* window = SDL_CreateWindow("Pickwatch", place.x, place.y, place.w, place.h, flags);
    if (!window) return nullptr;
    video.markedfullscreen = video.fullscreen && sdldesktop::markfullscreen(window);
    if (video.fullscreen && !video.markedfullscreen) {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    return window;
}

static bool openwindow() {
    int display = chosendisplay();
    video.fullscreen = !config.windowed;
    video.window = createwindow(display);
    if (!video.window) return failedwindow("no window");
    if (!SDL_GetWindowSurface(video.window)) return failedwindow("no pixels for the window");
    SDL_ShowWindow(video.window);
    cursorforscreen();
    video.connection = sdldesktop::connection(video.window);
    sdldesktop::onlost([](const char* why) { lostdisplay(why); });
    SDL_DisableScreenSaver();  // and display power saving: the room watches the clock
    video.outw = video.outh = 0;
    SDL_StartTextInput();
    SDL_RaiseWindow(video.window);
    return true;
}

bool windowopen() { return video.window != nullptr; }

int displayconnection() { return video.window ? video.connection : -1; }


// Out of full screen the window takes the size that fits the work area,
// never the display's whole size that it had: a title bar would push the
// picture's bottom off the screen.
static void placewindow(SDL_Rect place) {
    trace("place window %d %d %d %d", place.x, place.y, place.w, place.h);
    SDL_SetWindowSize(video.window, place.w, place.h);
    SDL_SetWindowPosition(video.window, place.x, place.y);
}

// A window manager frames the window only after it is shown, and may place
// it by rules of its own as it leaves full screen: for a moment after the
// toggle, each move or resize is checked, and a window whose frame reaches
// past the work area is placed inside it again.
static constexpr double settleseconds = 1.5;
static double settleuntil = -1;

void keepinworkarea() {
    if (!video.window || video.fullscreen || elapsed() > settleuntil) return;
    int display = std::max(0, SDL_GetWindowDisplayIndex(video.window));
    SDL_Rect usable{0, 0, 0, 0};
    int top = 0, left = 0, bottom = 0, right = 0, x = 0, y = 0, w = 0, h = 0;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 ||
        SDL_GetWindowBordersSize(video.window, &top, &left, &bottom, &right) != 0)
        return;
    SDL_GetWindowPosition(video.window, &x, &y);
    SDL_GetWindowSize(video.window, &w, &h);
    bool inside = x - left >= usable.x && y - top >= usable.y && x + w + right <= usable.x + usable.w &&
                  y + h + bottom <= usable.y + usable.h;
    if (!inside) placewindow(windowplace(display));
}

void togglefullscreen() {
    if (!video.window) return;
    settleuntil = elapsed() + settleseconds;
    video.fullscreen = !video.fullscreen;
    int display = std::max(0, SDL_GetWindowDisplayIndex(video.window));
    if (video.markedfullscreen) {
        SDL_SetWindowBordered(video.window, video.fullscreen ? SDL_FALSE : SDL_TRUE);
        sdldesktop::askfullscreen(video.window, video.fullscreen);
        placewindow(video.fullscreen ? displayplace(display) : windowplace(display));
    } else {
        SDL_SetWindowFullscreen(video.window, video.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!video.fullscreen) placewindow(windowplace(display));
    }
    cursorforscreen();
    video.whole = true;
    trace(video.fullscreen ? "full screen" : "windowed");
}

// ---------------------------------------------------------------- presenting

void markchanged() { video.whole = true; }
void markuncovered() { video.resend = true; }

// Keeps a few areas apart (a digit, a name, a light) and merges them into one
// when more come; the whole picture is then at most one rectangle.
static constexpr size_t mostareas = 8;

static void markarea(sdlgeometry::rect area) {
    if (video.whole) return;
    if (video.changes.size() < mostareas) {
        video.changes.push_back(area);
        return;
    }
    int x0 = area.x, y0 = area.y, x1 = area.x + area.w, y1 = area.y + area.h;
    for (const auto& r : video.changes) {
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w);
        y1 = std::max(y1, r.y + r.h);
    }
    video.changes.assign(1, {x0, y0, x1 - x0, y1 - y0});
}

// 32-bit pixels with a byte for each colour channel are drawn into directly;
// anything else is drawn into a 32-bit copy and converted by SDL.
static bool byteschannels(const SDL_PixelFormat* format) {
    return format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0 &&
           format->Rshift % 8 == 0 && format->Gshift % 8 == 0 && format->Bshift % 8 == 0;
}

static SDL_Surface* drawingsurface() { return video.staging ? video.staging : video.surface; }

static void mapcolours() {
    const SDL_PixelFormat* format = drawingsurface()->format;
    for (int value = 0; value < 16; value++) {
        uint32_t rgb = pc::egargb(pc::screen.palette[value]);
        video.colours[value] = SDL_MapRGB(format, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    }
}

// Fetches the window's pixels (SDL makes new ones after a resize) and fits the
// picture to them again when their size changed. False when there are none.
static bool fittooutput() {
    SDL_Surface* surface = SDL_GetWindowSurface(video.window);
    if (!surface || surface->w < 1 || surface->h < 1) return false;  // none, or minimised
    if (surface == video.surface && surface->w == video.outw && surface->h == video.outh) return true;
    video.surface = surface;
    video.outw = surface->w;
    video.outh = surface->h;
    video.scaler = sdlscaler::makescaler(sdlgeometry::fitwithmargin(surface->w, surface->h, config.aspect,
                                                                    config.margin));
    dropstaging();
    if (!byteschannels(surface->format)) {
        video.staging = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!video.staging) return false;
    }
    video.whole = true;
    return true;
}

static SDL_Rect drawarea(sdlgeometry::rect area) {
    SDL_Surface* target = drawingsurface();
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    sdlgeometry::rect done =
        sdlscaler::draw(video.scaler, pc::screen.pixels, video.colours, area,
                        {static_cast<uint32_t*>(target->pixels), target->pitch / 4});
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    SDL_Rect rect{done.x, done.y, done.w, done.h};
    if (video.staging && rect.w > 0) {
        SDL_Rect to = rect;
        SDL_BlitSurface(video.staging, &rect, video.surface, &to);
    }
    return rect;
}

// The live view's address and its code in the bar beside the picture,
// where there is room for them.
static void drawaddress() {
    if (video.address.empty()) return;
    const sdladdress::card place =
        sdladdress::placecard(video.outw, video.outh, config.margin, video.scaler.layout.dest,
                              video.addresscode.size, int(video.address.size()));
    if (!place.shown) return;
    SDL_Surface* target = drawingsurface();
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    sdladdress::drawcard({static_cast<uint32_t*>(target->pixels), target->pitch / 4}, place, video.addresscode,
                         video.address, SDL_MapRGB(target->format, 0, 0, 0),
                         SDL_MapRGB(target->format, 255, 255, 255));
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (video.staging) {
        for (const sdlgeometry::rect& area : {place.code, place.text}) {
            SDL_Rect rect{area.x, area.y, area.w, area.h}, to = rect;
            SDL_BlitSurface(video.staging, &rect, video.surface, &to);
        }
    }
}

// The view's address comes once it listens, after the first pictures.
static void followaddress() {
    if (!config.livecode || feed::viewaddress() == video.address) return;
    video.address = feed::viewaddress();
    video.addresscode = qr::encode(video.address);
    video.whole = true;
}

// ---------------------------------------------------------------- the side bars

// The bars with their letters, unless turned off or without a font; else
// the plain card of the address. The font is first opened after the first
// frame has been shown, which it must not hold up.
// Bars too narrow for the letters keep the card too.
static sdlbars::places barplaces() {
    return sdlbars::placebars(video.outw, video.outh, config.margin, video.scaler.layout.dest);
}

static bool textbars() {
    return config.bars && (!video.barstried || sdlbars::available()) && barplaces().shown;
}

// Draws the bars into the window's pixels where what they say changed (all
// of them with whole) and gives those areas.
static std::vector<SDL_Rect> drawnbars(bool whole) {
    std::vector<SDL_Rect> updated;
    if (!config.bars || !video.surface) return updated;
    const sdlbars::places where = barplaces();
    if (!where.shown) return updated;
    if (!video.barstried) {
        video.barstried = true;
        whole = true;
        if (!sdlbars::available()) video.whole = true;  // the plain card instead, at the next frame
    }
    if (sdlbars::available())
        sdlbars::drawbars(video.surface, where, sdlbars::gatherfacts(video.address, audiomissing(), elapsed()),
                          video.addresscode, whole, updated);
    return updated;
}

double barsnextchange() {
    if (!video.window || !video.barstried || !textbars()) return 1e300;
    return sdlbars::nextchange(elapsed());
}

// The same, sent to the display at once.
static void refreshbars() {
    std::vector<SDL_Rect> updated = drawnbars(false);
    if (updated.empty()) return;
    SDL_UpdateWindowSurfaceRects(video.window, updated.data(), int(updated.size()));
    trace("bars");
}

static void remembershown(sdlgeometry::rect area) {
    for (int y = area.y; y < area.y + area.h; y++) {
        const size_t from = size_t(y) * picturewidth + size_t(area.x);
        std::copy_n(&pc::screen.pixels[from], area.w, &video.shown[from]);
    }
}

// Black around the picture, which covers the rest: a new window's first
// frame then touches each of its megabytes once.
static void fillaround(SDL_Surface* target, const sdlgeometry::rect& picture) {
    const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
    const int right = picture.x + picture.w, bottom = picture.y + picture.h;
    const SDL_Rect bands[] = {{0, 0, target->w, picture.y},
                              {0, bottom, target->w, target->h - bottom},
                              {0, picture.y, picture.x, picture.h},
                              {right, picture.y, target->w - right, picture.h}};
    for (const SDL_Rect& band : bands)
        if (band.w > 0 && band.h > 0) SDL_FillRect(target, &band, black);
}

static void presentwhole() {
    mapcolours();
    fillaround(drawingsurface(), video.scaler.layout.dest);
    if (video.staging) fillaround(video.surface, video.scaler.layout.dest);
    drawarea({0, 0, picturewidth, pictureheight});
    remembershown({0, 0, picturewidth, pictureheight});
    if (!textbars())
        drawaddress();
    else if (video.barstried)
        drawnbars(true);  // in the same frame; the first frame has them after it
    SDL_UpdateWindowSurface(video.window);
}

// The changed parts drawn and sent; the whole window sent again when it
// was uncovered.
static void presentchanges() {
    std::array<SDL_Rect, mostareas> rects;
    int count = 0;
    for (const auto& area : video.changes) {
        const sdlgeometry::rect part = sdlscaler::changedpart(pc::screen.pixels, video.shown, area);
        if (part.w == 0) continue;
        SDL_Rect done = drawarea(part);
        remembershown(part);
        if (done.w > 0 && done.h > 0) rects[size_t(count++)] = done;
    }
    if (video.resend)
        SDL_UpdateWindowSurface(video.window);
    else if (count)
        SDL_UpdateWindowSurfaceRects(video.window, rects.data(), count);
}

static void present() {
    if (!fittooutput()) return;
    if (video.whole)
        presentwhole();
    else
        presentchanges();
    video.whole = video.resend = false;
    video.changes.clear();
    video.lastpresent = elapsed();
    trace("present");
    feed::screenshown();
    startaudio();  // after the first frame, which the card's start would slow
    refreshbars();
}

void presentifchanged() {
    followaddress();
    saymissingaudio();
    if ((video.whole || video.resend || !video.changes.empty()) && video.window)
        present();
    else if (video.window)
        refreshbars();
}

}  // namespace sdlback

// ---------------------------------------------------------------- the graphics layer's hooks

namespace vid {

int16_t detect() { return sdlback::displayfound() ? pc::VGA : pc::grNotDetected; }

bool setmode() {
    if (!sdlback::openwindow()) return false;
    sdlback::video.whole = true;
    sdlback::trace("mode graphics");
    return true;
}

void palettechanged() {
    sdlback::video.whole = true;
    sdlback::trace("palette");
}

void imageput(int x, int y, const uint8_t* block, bool drawn) {
    sdlback::checksignals();
    if (drawn)
        sdlback::markarea({x, y, int(pc::imagewidth(block)), int(pc::imageheight(block))});
    if (sdlback::tracing())
        sdlback::trace("put %d %d %u %u%s", x, y, pc::imagewidth(block), pc::imageheight(block),
                       drawn ? "" : " skipped");
}

void textmode() {
    sdlback::closewindow();
    sdlback::trace("mode text");
}

}  // namespace vid
