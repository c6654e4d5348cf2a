/*
 * Each call opens its own connection to the display, copies the window's pixels from the X server
 * and repacks them as RGB bytes without row padding.
 */
#include "WindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace windowtest {

Picture capture(const std::string& display, unsigned long window) {
    Picture out;
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return out;
    XWindowAttributes a;
    if (XGetWindowAttributes(d, window, &a)) {
        if (XImage* image = XGetImage(d, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap)) {
            // Set only once the image is in hand, so a failure at an earlier step returns zero
            // sizes and no bytes.
            out.width = a.width;
            out.height = a.height;
            out.rgb.resize(static_cast<std::size_t>(a.width) * a.height * 3);
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x) {
                    unsigned long p = XGetPixel(image, x, y);
                    uint8_t* o = &out.rgb[(static_cast<std::size_t>(y) * a.width + x) * 3];
                    // The mask's trailing zeros give the shift: for 0xff0000 it is 16, so pixel
                    // 0x123456 yields red 0x12.
                    o[0] = static_cast<uint8_t>((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
                    o[1] = static_cast<uint8_t>((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
                    o[2] = static_cast<uint8_t>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
                }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(d);
    return out;
}

} // namespace windowtest
