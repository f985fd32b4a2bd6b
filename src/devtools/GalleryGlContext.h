#pragma once

#include <memory>

namespace tonewell::devtools
{
// An OpenGL 3.2 core context of the gallery's own on a small pixel buffer of the X display
// (no window); current on the constructing thread while it lives. The caller loads the GL
// functions it uses.
class GalleryGlContext
{
public:
    GalleryGlContext();
    ~GalleryGlContext();

    bool isCurrent() const;

private:
    struct Handles;
    std::unique_ptr<Handles> handles;
};
} // namespace tonewell::devtools
