#pragma once

#include "worlds/Drive.h"
#include "worlds/titan/TitanRendering.h"
#include "worlds/titan/TitanWorld.h"

#include <functional>
#include <memory>

namespace tonewell::copperwren
{
// CopperWren's world: a rotor craft over Titan's methane sea. The simulation is the
// TitanWorld; drawing is the rendering the maker hands it (none: every GL build fails with
// a plain reason, so the windscreen shows its processor-drawn view). Threads as Drive.
class TitanDrive : public brasslark::Drive
{
public:
    using RenderingMaker = std::function<std::unique_ptr<TitanRendering> (TitanWorld&)>;

    // gearCount is clamped to 1..4.
    explicit TitanDrive (int gearCount, const RenderingMaker& makeRendering = {});
    ~TitanDrive() override;

    const char* name() const override { return "Titan"; }
    int gearCount() const override { return world.gearCount; }
    void setGear (int gear) override { world.gear = world.clampGear (gear); }
    void setTurbo (bool on) override { world.turbo = on; }
    void setSteer (float steer) override;
    void setWipers (int mode) override { world.glass.wipers = mode; }
    void setLights (bool left, bool right) override;
    void hear (float level, float attack) override;
    // The titan world always answers the playing.
    void setLit (bool) override {}

    void step (double dt) override { world.step (dt); }
    void settle (int gear, bool turbo) override { world.settle (gear, turbo); }
    void placeAt (double x, double z, double heading) override;
    void setClock (double t, double odometer) override;

    float pace() const override { return (float) world.speed; }
    float speedFor (int gear, bool turbo) const override { return (float) world.speedFor (gear, turbo); }
    double paceTau() const override { return 0.45; }
    int cpuLook() const override { return 2; }
    std::string report (double radius) const override { return world.report (radius); }

    bool buildGl() override;
    std::string glError() const override;
    void releaseGl() override;
    void render (int width, int height, unsigned target, int x, int y, float scale) override;
    float frameMs() const override;
    bool readPixels (std::vector<uint8_t>& rgba, int& width, int& height) override;
    int viewWidth() const override;
    int viewHeight() const override;
    void setDraws (int draws) override;
    int draws() const { return drawsPerFrame; }

    TitanWorld& state() { return world; }
    const TitanWorld& state() const { return world; }

private:
    TitanWorld world;
    std::unique_ptr<TitanRendering> rendering;
    std::string unbuiltReason;
    int drawsPerFrame = 1;
};
} // namespace tonewell::copperwren
