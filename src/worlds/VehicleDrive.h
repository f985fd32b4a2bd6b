#pragma once

#include "worlds/Drive.h"
#include "worlds/UnbuiltScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

namespace tonewell::worlds
{
// The Drive slots every dashboard world answers alike from its vehicle state (gear, TURBO,
// steering, hearing, pace, placement), and the scene that draws the world (the stand-in by
// default; a scene made from the world when it takes one). A world's drive adds its name,
// look and clock. Message thread, like Drive.
template <typename World, typename Scene = UnbuiltScene>
class VehicleDrive : public brasslark::Drive
{
public:
    // gearCount is clamped to 1..3 by the world.
    explicit VehicleDrive (int gearCount, const char* sceneName) : world (gearCount), scene (makeScene (world, sceneName)) {}

    int gearCount() const override { return world.gearCount; }
    void setGear (int gear) override { world.gear = world.clampGear (gear); }
    void setTurbo (bool on) override { world.turbo = on; }
    void setSteer (float steer) override { world.steer = std::clamp (steer, -1.0f, 1.0f); }
    void hear (float level, float attack) override
    {
        world.heardLevel = std::max (std::fabs (level), world.heardLevel);
        world.heardAttack = std::max (attack, world.heardAttack);
    }
    void setLit (bool lit) override { world.lit = lit; }

    void step (double dt) override { world.step (dt); }
    void settle (int gear, bool turbo) override { world.settle (gear, turbo); }
    void placeAt (double x, double z, double heading) override
    {
        world.generate();
        world.gear = world.clampGear (world.gear);
        world.x = x;
        world.z = z;
        world.heading = heading;
        world.settle (world.gear, world.turbo);
    }

    float pace() const override { return world.speed; }
    float speedFor (int gear, bool turbo) const override { return world.speedFor (gear, turbo); }
    double paceTau() const override { return 0.45; }
    std::string report (double radius) const override { return world.report (radius); }

    // The scene builds on the terrain, so the terrain comes first even while no scene exists.
    bool buildGl() override
    {
        world.generate();
        return scene.build();
    }
    std::string glError() const override { return scene.error(); }
    void releaseGl() override { scene.release(); }
    void render (int width, int height, unsigned target, int x, int y, float scale) override
    {
        scene.render (width, height, target, x, y, scale);
    }
    float frameMs() const override { return scene.frameMs(); }
    bool readPixels (std::vector<uint8_t>& rgba, int& width, int& height) override
    {
        return scene.readPixels (rgba, width, height);
    }
    int viewWidth() const override { return scene.viewWidth(); }
    int viewHeight() const override { return scene.viewHeight(); }
    void setDraws (int draws) override { scene.setDraws (draws); }

    World& state() { return world; }
    const World& state() const { return world; }
    const Scene& drawing() const { return scene; }
    Scene& drawing() { return scene; }

protected:
    World world;
    Scene scene;

private:
    static Scene makeScene (World& w, const char* sceneName)
    {
        if constexpr (std::is_constructible_v<Scene, World&>)
            return Scene (w);
        else
            return Scene (sceneName);
    }
};
} // namespace tonewell::worlds
