#pragma once

#include <memory>
#include <string>

namespace tonewell::devtools
{
// An OpenGL 3.2 core context on an off-screen pixel buffer of the X display (the gallery
// runs under xvfb-run), current on the constructing thread while it lives, with JUCE's GL
// functions loaded. For pictures of the GL worlds without a window.
class OffscreenGl
{
public:
    OffscreenGl();
    ~OffscreenGl();

    // The one context of a gallery run, made on first use: the X server resets when its
    // last client leaves, so contexts made one after another may find no display.
    static OffscreenGl& shared();

    // Empty when the context is up; otherwise why not.
    const std::string& failure() const { return whyNot; }

private:
    struct Handles;
    std::unique_ptr<Handles> handles;
    std::string whyNot;
};
} // namespace tonewell::devtools
