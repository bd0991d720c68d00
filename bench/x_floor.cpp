// The X floor of a press: a bare Xlib client (no toolkit) that does what a press of "Все" must
// do at the least.  It shows one window "Start" of Frm1's client size with a button-sized
// rectangle in it; on the first click in it, it creates and maps fifteen top-levels of the
// picture windows' client sizes, in set order, and paints each, on its first Expose, with one
// XPutImage of the pixels that TurboJPEG decoded from the same built-in stream (BGRX, at natural
// size, put at the picture box's place and cropped to the box: no scaling, so it does less than
// the program does).  Sizes are the program's: twips converted at the given dpi.
//   bench_x_floor DPI              decodes each stream at the click, just before its window
//   bench_x_floor DPI --predecoded decodes all fifteen at start-up, before the click
//   bench_x_floor DPI --geometry   prints the sixteen client sizes and box sizes, then exits
// Runs until it is stopped.
#include "bench/streams.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Twips (1440 to the inch), as the built-in window set has them.
struct Geometry {
    int clientWidth;
    int clientHeight;
    int boxLeft;
    int boxTop;
    int boxWidth;
    int boxHeight;
};

// Frm1 (its button as the box), then Form1 ... Form15.
constexpr std::array<Geometry, 16> kGeometry = {{
    {4716, 3564, 3960, 3120, 732, 372},
    {4752, 3396, 0, 0, 4812, 3372},
    {4740, 3912, 0, 0, 4812, 3972},
    {4704, 3768, 0, 0, 4692, 3732},
    {4716, 3540, 0, 0, 4692, 3492},
    {4716, 3432, 0, 0, 4692, 3492},
    {4776, 3300, 0, 120, 4812, 3132},
    {4752, 3660, 0, 0, 4812, 3612},
    {4764, 3648, 0, 0, 4812, 3612},
    {4752, 3468, 0, 0, 4812, 3492},
    {4776, 3528, 0, 0, 4812, 3492},
    {4740, 3408, 0, 0, 4812, 3372},
    {4728, 3288, 0, 0, 4692, 3252},
    {4752, 3420, 0, 0, 4812, 3492},
    {4776, 3252, 0, 0, 4812, 3252},
    {4752, 3360, 0, 0, 4692, 3372},
}};

int Pixels(int twips, int dpi) {
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

struct PixelGeometry {
    int width;
    int height;
    int boxX;
    int boxY;
    int boxWidth;
    int boxHeight;
};

PixelGeometry ToPixels(const Geometry& g, int dpi) {
    const int left = Pixels(g.boxLeft, dpi);
    const int top = Pixels(g.boxTop, dpi);
    return {Pixels(g.clientWidth, dpi),
            Pixels(g.clientHeight, dpi),
            left,
            top,
            Pixels(g.boxLeft + g.boxWidth, dpi) - left,
            Pixels(g.boxTop + g.boxHeight, dpi) - top};
}

struct Picture {
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char[]> pixels;
};

bool Decode(tjhandle handle, const forms::EmbeddedPicture& stream, Picture& out) {
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(handle, stream.bytes, stream.byteLength, &out.width, &out.height,
                            &subsampling, &colorspace) != 0) {
        return false;
    }
    out.pixels.reset(new unsigned char[static_cast<std::size_t>(out.width) *
                                       static_cast<std::size_t>(out.height) * 4]);
    return tjDecompress2(handle, stream.bytes, stream.byteLength, out.pixels.get(), out.width,
                         out.width * 4, out.height, TJPF_BGRX, 0) == 0;
}

void SetTitle(Display* display, Window window, const char* title) {
    XStoreName(display, window, title);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, netName, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title),
                    static_cast<int>(std::strlen(title)));
    XClassHint hint;
    hint.res_name = const_cast<char*>("bench_x_floor");
    hint.res_class = const_cast<char*>("BenchXFloor");
    XSetClassHint(display, window, &hint);
}

Window CreateTopLevel(Display* display, const PixelGeometry& g, const char* title,
                      unsigned long background, long events) {
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes;
    attributes.background_pixel = background;
    attributes.event_mask = events;
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(g.width),
                      static_cast<unsigned>(g.height), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    SetTitle(display, window, title);
    XSizeHints size;
    size.flags = PSize | PMinSize | PMaxSize;
    size.width = size.min_width = size.max_width = g.width;
    size.height = size.min_height = size.max_height = g.height;
    XSetWMNormalHints(display, window, &size);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    return window;
}

struct PictureWindow {
    Window window = 0;
    PixelGeometry geometry{};
    Picture picture;
    XImage* image = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: bench_x_floor DPI [--predecoded | --geometry]\n", stderr);
        return 2;
    }
    const int dpi = std::atoi(argv[1]);
    const std::string mode = argc > 2 ? argv[2] : "";
    if (mode == "--geometry") {
        // One line per window: name client WxH box WxH.
        for (std::size_t i = 0; i < kGeometry.size(); ++i) {
            const PixelGeometry g = ToPixels(kGeometry[i], dpi);
            std::printf("%s%zu client=%dx%d box=%dx%d\n", i == 0 ? "Frm" : "Form", i == 0 ? 1 : i,
                        g.width, g.height, g.boxWidth, g.boxHeight);
        }
        return 0;
    }
    const bool predecoded = mode == "--predecoded";

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("bench_x_floor: cannot open display\n", stderr);
        return 1;
    }
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    if (depth != 24 || visual->red_mask != 0xff0000 || visual->blue_mask != 0xff) {
        std::fputs("bench_x_floor: needs a 24-bit RGB default visual\n", stderr);
        return 1;
    }
    const tjhandle handle = tjInitDecompress();
    if (handle == nullptr) {
        std::fputs("bench_x_floor: tjInitDecompress failed\n", stderr);
        return 1;
    }

    std::vector<PictureWindow> windows(bench::kPressStreams.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        windows[i].geometry = ToPixels(kGeometry[i + 1], dpi);
        if (predecoded && !Decode(handle, *bench::kPressStreams[i], windows[i].picture)) {
            std::fprintf(stderr, "bench_x_floor: decoding: %s\n", tjGetErrorStr2(handle));
            return 1;
        }
    }

    const unsigned long grey = 0xd4d0c8;
    const unsigned long dark = 0x404040;
    const PixelGeometry startGeometry = ToPixels(kGeometry[0], dpi);
    const Window start =
        CreateTopLevel(display, startGeometry, "Start", grey, ExposureMask | ButtonReleaseMask);
    const GC gc = XCreateGC(display, start, 0, nullptr);
    XMapWindow(display, start);
    XFlush(display);

    bool pressed = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.window == start && event.xexpose.count == 0) {
            XSetForeground(display, gc, dark);
            XFillRectangle(display, start, gc, startGeometry.boxX, startGeometry.boxY,
                           static_cast<unsigned>(startGeometry.boxWidth),
                           static_cast<unsigned>(startGeometry.boxHeight));
            XFlush(display);
        } else if (event.type == ButtonRelease && event.xbutton.window == start &&
                   event.xbutton.button == Button1 && !pressed) {
            pressed = true;
            for (std::size_t i = 0; i < windows.size(); ++i) {
                PictureWindow& w = windows[i];
                if (!predecoded && !Decode(handle, *bench::kPressStreams[i], w.picture)) {
                    std::fprintf(stderr, "bench_x_floor: decoding: %s\n", tjGetErrorStr2(handle));
                    return 1;
                }
                w.image =
                    XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(w.picture.pixels.get()),
                                 static_cast<unsigned>(w.picture.width),
                                 static_cast<unsigned>(w.picture.height), 32, w.picture.width * 4);
                const std::string title = "Form" + std::to_string(i + 1);
                w.window = CreateTopLevel(display, w.geometry, title.c_str(), grey, ExposureMask);
                XMapWindow(display, w.window);
                XFlush(display);
            }
        } else if (event.type == Expose && event.xexpose.count == 0) {
            for (PictureWindow& w : windows) {
                if (w.window != event.xexpose.window) {
                    continue;
                }
                const int width = std::min(w.picture.width, w.geometry.boxWidth);
                const int height = std::min(w.picture.height, w.geometry.boxHeight);
                XPutImage(display, w.window, gc, w.image, 0, 0, w.geometry.boxX, w.geometry.boxY,
                          static_cast<unsigned>(width), static_cast<unsigned>(height));
                XFlush(display);
            }
        }
    }
}
