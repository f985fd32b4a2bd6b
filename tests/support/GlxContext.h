#pragma once

#include <memory>
#include <string>

namespace tonewell::test
{
// An OpenGL context of its own for tests, on an off-screen pixel buffer of the X display
// (xvfb-run gives one): no window, no JUCE context. Core 3.2 or the display's default
// compatibility profile. Current on the constructing thread while it lives.
class GlxContext
{
public:
    enum class Profile { core32, compatibility };

    explicit GlxContext (Profile profile = Profile::core32);
    ~GlxContext();

    // Empty when the context is up; otherwise why not (no display, no GLX, ...).
    const std::string& failure() const { return whyNot; }

private:
    struct Handles;
    std::unique_ptr<Handles> handles;
    std::string whyNot;
};
} // namespace tonewell::test
