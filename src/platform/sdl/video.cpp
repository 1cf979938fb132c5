// The screen: a window (full screen by default) that shows the shared
// 640x350 framebuffer in its palette's colours, enlarged sharply.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/graphics.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/geometry.h"
#include "platform/video.h"

namespace sdlback {

using sdlgeometry::picturewidth;
using sdlgeometry::pictureheight;

static struct {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* frame;     // the framebuffer in its colours, 640x350
    SDL_Texture* enlarged;  // the frame after the whole-number enlargement
    sdlgeometry::layout layout;
    int outw, outh;         // the output size that layout was made for
    int maxtexture;
    bool targets;           // the renderer can draw into a texture
    bool fullscreen;
    bool changed;
    double lastpresent;     // when the last frame was presented
    int connection;         // the X11 display connection, or -1
    std::array<uint32_t, picturewidth * pictureheight> colours;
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

static bool displayfound() {
    int started;
    {
        quietstderr quiet;
        started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (started != 0) {
        std::fprintf(stderr, "pickwatch: no display found (%s); run it on a desktop, or set DISPLAY\n",
                     SDL_GetError());
        return false;
    }
    if (headless(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::fprintf(stderr, "pickwatch: no display found (no X11, Wayland or console screen answered); "
                             "run it on a desktop, or set DISPLAY\n");
        return false;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        std::fprintf(stderr, "pickwatch: no display found: the video system reports no monitor\n");
        return false;
    }
    return true;
}

static int chosendisplay() {
    int count = SDL_GetNumVideoDisplays();
    if (config.display < count) return config.display;
    std::fprintf(stderr, "pickwatch: PICKWATCH_DISPLAY=%d, but there %s only %d monitor%s; using 0\n",
                 config.display, count == 1 ? "is" : "are", count, count == 1 ? "" : "s");
    return 0;
}

// ---------------------------------------------------------------- window

static void cursorforscreen() { SDL_ShowCursor(video.fullscreen ? SDL_DISABLE : SDL_ENABLE); }

static bool maketextures() {
    video.frame = SDL_CreateTexture(video.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, picturewidth, pictureheight);
    if (!video.frame) return false;
    SDL_SetTextureScaleMode(video.frame, SDL_ScaleModeNearest);
    video.outw = video.outh = 0;  // the enlarged texture is made at the next present
    return true;
}

static void droptextures() {
    if (video.enlarged) SDL_DestroyTexture(video.enlarged);
    if (video.frame) SDL_DestroyTexture(video.frame);
    video.enlarged = video.frame = nullptr;
}

void closewindow() {
    droptextures();
    if (video.renderer) SDL_DestroyRenderer(video.renderer);
    if (video.window) SDL_DestroyWindow(video.window);
    video.renderer = nullptr;
    video.window = nullptr;
    SDL_ShowCursor(SDL_ENABLE);
}

[[nodiscard]] static bool failedwindow(const char* what) {
    std::fprintf(stderr, "pickwatch: could not open the screen: %s: %s\n", what, SDL_GetError());
    closewindow();
    return false;
}

// The X11 connection's descriptor, watched while waiting for events.
static int findconnection() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(video.window, &info) && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}

static bool openwindow() {
    int display = chosendisplay();
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(display, &usable);
    int scale = config.scale ? config.scale
                             : sdlgeometry::defaultscale(usable.w, usable.h, config.aspect);
    video.fullscreen = !config.windowed;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (video.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    video.window = SDL_CreateWindow("Pickwatch", SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                    SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                    sdlgeometry::windowwidth(scale),
                                    sdlgeometry::windowheight(scale, config.aspect), flags);
    if (!video.window) return failedwindow("no window");
    video.renderer = SDL_CreateRenderer(video.window, -1, 0);
    if (!video.renderer) video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_SOFTWARE);
    if (!video.renderer) return failedwindow("no renderer");
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(video.renderer, &info);
    video.targets = info.flags & SDL_RENDERER_TARGETTEXTURE;
    video.maxtexture = std::min(info.max_texture_width, info.max_texture_height);
    if (video.maxtexture <= 0) video.maxtexture = 8192;
    if (!maketextures()) return failedwindow("no texture");
    cursorforscreen();
    video.connection = findconnection();
    SDL_StartTextInput();
    SDL_RaiseWindow(video.window);
    return true;
}

bool windowopen() { return video.window != nullptr; }

int displayconnection() { return video.window ? video.connection : -1; }

bool presentedsince(double time) { return video.lastpresent > time; }

void togglefullscreen() {
    if (!video.window) return;
    video.fullscreen = !video.fullscreen;
    SDL_SetWindowFullscreen(video.window, video.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    cursorforscreen();
    video.changed = true;
}

void resettextures() {
    if (!video.renderer) return;
    droptextures();
    if (!maketextures()) std::fprintf(stderr, "pickwatch: the screen was lost: %s\n", SDL_GetError());
    video.changed = true;
}

// ---------------------------------------------------------------- presenting

void markchanged() { video.changed = true; }

// Fits the picture to the output again when its size changed, and makes the
// enlarged texture for the new factors.
static void fittooutput() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(video.renderer, &w, &h);
    if (w == video.outw && h == video.outh && (video.enlarged || !video.targets)) return;
    video.outw = w;
    video.outh = h;
    video.layout = sdlgeometry::fitpicture(w, h, config.aspect, video.maxtexture);
    if (video.enlarged) SDL_DestroyTexture(video.enlarged);
    video.enlarged = nullptr;
    if (!video.targets) return;
    video.enlarged = SDL_CreateTexture(video.renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET,
                                       picturewidth * video.layout.prescalex,
                                       pictureheight * video.layout.prescaley);
    if (!video.enlarged) video.targets = false;  // then the frame is scaled directly
}

static void colourframe() {
    std::array<uint32_t, 16> colour;
    for (int value = 0; value < 16; value++)
        colour[value] = 0xFF000000u | pc::egargb(pc::screen.palette[value]);
    for (size_t i = 0; i < video.colours.size(); i++) video.colours[i] = colour[pc::screen.pixels[i] & 15];
    SDL_UpdateTexture(video.frame, nullptr, video.colours.data(), picturewidth * 4);
}

static void present() {
    if (!video.frame) return;
    fittooutput();
    colourframe();
    SDL_Texture* picture = video.frame;
    if (video.enlarged) {
        SDL_SetRenderTarget(video.renderer, video.enlarged);
        SDL_RenderCopy(video.renderer, video.frame, nullptr, nullptr);
        SDL_SetRenderTarget(video.renderer, nullptr);
        picture = video.enlarged;
    }
    SDL_SetTextureScaleMode(picture, video.layout.exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(video.renderer, 0, 0, 0, 255);
    SDL_RenderClear(video.renderer);
    auto [x, y, w, h] = video.layout.dest;
    SDL_Rect dest{x, y, w, h};
    SDL_RenderCopy(video.renderer, picture, nullptr, &dest);
    SDL_RenderPresent(video.renderer);
    video.changed = false;
    video.lastpresent = elapsed();
    trace("present");
}

void presentifchanged() {
    if (video.changed && video.window) present();
}

}  // namespace sdlback

// ---------------------------------------------------------------- the graphics layer's hooks

namespace vid {

int16_t detect() { return sdlback::displayfound() ? pc::VGA : pc::grNotDetected; }

bool setmode() {
    if (!sdlback::openwindow()) return false;
    sdlback::video.changed = true;
    sdlback::trace("mode graphics");
    return true;
}

void palettechanged() {
    sdlback::video.changed = true;
    sdlback::trace("palette");
}

void imageput(int x, int y, const uint8_t* block, bool drawn) {
    sdlback::checksignals();
    if (drawn) sdlback::video.changed = true;
    if (sdlback::tracing())
        sdlback::trace("put %d %d %u %u%s", x, y, pc::imagewidth(block), pc::imageheight(block),
                       drawn ? "" : " skipped");
}

void textmode() {
    sdlback::closewindow();
    sdlback::trace("mode text");
}

}  // namespace vid
