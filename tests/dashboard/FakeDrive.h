/*
 * Stands in for a rendered world so that windscreen tests can check which operations ran and in
 * what order, without a GL context. Most operations append their bare name to a list the test
 * owns, and a few also keep an argument; the answers come from public fields set beforehand or
 * from constants.
 */
#pragma once

#include "worlds/Drive.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tonewell::brasslark::test
{
// A world that records the operations the windscreen calls, in order, and renders nothing.
// `builds` says whether its GL build succeeds; `pixels` is what readPixels hands back;
// `gpuMs` is its frame time (-1: none measured); `onRender` runs inside each render.
struct FakeDrive : Drive
{
    // Not owned, and null turns recording off. Being a pointer, it lets const methods such as
    // pace() record too, and the list can be read after the fake is gone.
    std::vector<std::string>* calls = nullptr;
    bool builds = true;
    int gears = 3;
    std::vector<double> steps;
    // -1 means hear() has not run yet; its second argument is dropped.
    float steered = 0, heardLevel = -1;
    std::vector<uint8_t> pixels;
    int pixelWidth = 0, pixelHeight = 0;
    float gpuMs = 1.5f;
    std::function<void()> onRender;

    // Takes no lock, so calls from several threads need ordering by the test.
    void note (const std::string& call) const
    {
        if (calls != nullptr)
            calls->push_back (call);
    }

    const char* name() const override { return "Fake"; }
    int gearCount() const override { return gears; }
    void setGear (int) override { note ("setGear"); }
    void setTurbo (bool) override { note ("setTurbo"); }
    void setSteer (float s) override
    {
        steered = s;
        note ("setSteer");
    }
    void setHold (bool) override { note ("setHold"); }
    void setWipers (int) override { note ("setWipers"); }
    void setLights (bool, bool) override { note ("setLights"); }
    void hear (float level, float) override
    {
        heardLevel = level;
        note ("hear");
    }
    void setLit (bool) override { note ("setLit"); }
    void step (double dt) override
    {
        steps.push_back (dt);
        note ("step");
    }
    void settle (int, bool) override { note ("settle"); }
    // Left out of the record, so an expected call list must not name it.
    void placeAt (double, double, double) override {}
    float pace() const override
    {
        note ("pace");
        return 5.0f;
    }
    // Gears outside 1 to `gears` are clamped: with three gears, gear 5 with turbo gives 2 x 2 x 3
    // = 12. `gears` must be at least 1, or std::clamp's bounds cross.
    float speedFor (int gear, bool turbo) const override { return (turbo ? 2.0f : 1.0f) * 2.0f * (float) std::clamp (gear, 1, gears); }
    double paceTau() const override { return 0.45; }
    int cpuLook() const override { return 0; }
    std::string report (double) const override { return {}; }
    bool buildGl() override
    {
        // Recorded before the result, so a failed build shows in the list too.
        note ("buildGl");
        return builds;
    }
    std::string glError() const override { return builds ? "" : "the fake shader did not build"; }
    void releaseGl() override { note ("releaseGl"); }
    void render (int, int, unsigned, int, int, float) override
    {
        // Recorded first, so whatever onRender adds comes after "render".
        note ("render");
        if (onRender)
            onRender();
    }
    float frameMs() const override
    {
        note ("frameMs");
        return gpuMs;
    }
    bool readPixels (std::vector<uint8_t>& rgba, int& w, int& h) override
    {
        note ("readPixels");
        // Empty pixels mean failure and leave the outputs untouched. The sizes are passed on
        // unchecked, so the test must keep them in step with `pixels`.
        if (pixels.empty())
            return false;
        rgba = pixels;
        w = pixelWidth;
        h = pixelHeight;
        return true;
    }
    int viewWidth() const override { return 0; }
    int viewHeight() const override { return 0; }
    void setDraws (int) override {}
    void setLive (bool) override { note ("setLive"); }
    bool cue() const override
    {
        note ("cue");
        return false;
    }
};
} // namespace tonewell::brasslark::test
