#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tonewell::brasslark
{
// A world behind the dashboard glass: a vehicle driving through generated terrain.
//
// Threads: one OpenGL thread at a time drives a world (every setter, step, settle and GL
// call happens there). The message thread calls only name, gearCount, speedFor, paceTau,
// cpuLook and hitTest, which answer from values fixed when the world was made.
// Inputs out of range are clamped, never rejected. Speeds are metres a second.
class Drive
{
public:
    virtual ~Drive();

    virtual const char* name() const = 0;
    // Fixed for the world's life.
    virtual int gearCount() const = 0;
    // 1 when gear <= 0, else min (gear, gearCount()).
    virtual void setGear (int gear) = 0;
    virtual void setTurbo (bool on) = 0;
    virtual void setSteer (float steer) = 0;
    virtual void setHold (bool hold);
    virtual void setWipers (int mode);
    virtual void setLights (bool left, bool right);
    // One level reading; worlds keep the largest values until their next step.
    virtual void hear (float level, float attack) = 0;
    virtual void setAux (float value);
    virtual void setLit (bool lit) = 0;

    virtual void step (double dt) = 0;
    // Gear and TURBO, every eased quantity at its steady value, transients cleared, then a
    // step of 0: a posed frame in which no time passes. Leaves pace() == speedFor.
    virtual void settle (int gear, bool turbo) = 0;
    virtual void placeAt (double x, double z, double heading) = 0;
    virtual void setClock (double t, double odometer);

    virtual float pace() const = 0;
    virtual float speedFor (int gear, bool turbo) const = 0;
    virtual double paceTau() const = 0;
    // Look of the processor-drawn view: 0 plains, 1 ice, 2 titan.
    virtual int cpuLook() const = 0;
    virtual std::string report (double radius) const = 0;

    // GL thread, current context. False leaves the reason for glError.
    virtual bool buildGl() = 0;
    virtual std::string glError() const = 0;
    // Safe when nothing was built.
    virtual void releaseGl() = 0;
    virtual void render (int width, int height, unsigned target, int x, int y, float scale) = 0;
    // Smoothed ms of recent frames; -1 before the first measurement.
    virtual float frameMs() const = 0;
    // Rows bottom-up, RGBA; false (arguments untouched) before the first render.
    virtual bool readPixels (std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    virtual int viewWidth() const = 0;
    virtual int viewHeight() const = 0;
    // Load multiplier for measurements, clamped to 1..16.
    virtual void setDraws (int draws) = 0;

    virtual bool cue() const;
    virtual void setLive (bool live);
    virtual bool hitTest (float u, float v) const;
};

// Makes a new, independent world on each call (message thread); nothing is generated or
// built until the world is first placed or built.
using WorldFactory = std::function<std::unique_ptr<Drive>()>;
} // namespace tonewell::brasslark
