#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tonewell::copperwren
{
// The OpenGL half of the titan drive, kept apart so that the simulation builds and runs
// without GL. GL thread only, with the context current; the drive forwards its GL
// operations here unchanged.
class TitanRendering
{
public:
    virtual ~TitanRendering() = default;

    virtual bool build() = 0;
    virtual const std::string& error() const = 0;
    virtual void release() = 0;
    virtual void render (int width, int height, unsigned target, int x, int y, float scale) = 0;
    virtual float frameMs() const = 0;
    virtual bool readPixels (std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    virtual int viewWidth() const = 0;
    virtual int viewHeight() const = 0;
    // Already clamped to 1..16 by the drive.
    virtual void setDraws (int draws) = 0;
};
} // namespace tonewell::copperwren
