#pragma once

#include "worlds/Drive.h"
#include "worlds/UnbuiltScene.h"
#include "worlds/plains/PlainsWorld.h"

namespace tonewell::brasslark
{
// BrassLark's world: a vehicle crossing an endless dry plain past wrecked craft. The GL
// scene is not drawn yet: buildGl generates the terrain and then reports that no scene was
// built, so the windscreen shows its processor-drawn view.
class PlainsDrive : public Drive
{
public:
    // gearCount is clamped to 1..3.
    explicit PlainsDrive (int gearCount);

    const char* name() const override { return "Plains"; }
    int gearCount() const override { return world.gearCount; }
    void setGear (int gear) override;
    void setTurbo (bool on) override { world.turbo = on; }
    void setSteer (float steer) override;
    void hear (float level, float attack) override;
    void setLit (bool lit) override { world.lit = lit; }

    void step (double dt) override { world.step (dt); }
    void settle (int gear, bool turbo) override { world.settle (gear, turbo); }
    void placeAt (double x, double z, double heading) override;

    float pace() const override { return world.speed; }
    float speedFor (int gear, bool turbo) const override { return world.speedFor (gear, turbo); }
    double paceTau() const override { return 0.45; }
    int cpuLook() const override { return 0; }
    std::string report (double radius) const override { return world.report (radius); }

    bool buildGl() override;
    std::string glError() const override { return scene.error(); }
    void releaseGl() override { scene.release(); }
    void render (int width, int height, unsigned target, int x, int y, float scale) override;
    float frameMs() const override { return scene.frameMs(); }
    bool readPixels (std::vector<uint8_t>& rgba, int& width, int& height) override;
    int viewWidth() const override { return scene.viewWidth(); }
    int viewHeight() const override { return scene.viewHeight(); }
    void setDraws (int draws) override { scene.setDraws (draws); }

    PlainsWorld& state() { return world; }
    const PlainsWorld& state() const { return world; }
    const worlds::UnbuiltScene& drawing() const { return scene; }

private:
    PlainsWorld world;
    worlds::UnbuiltScene scene { "plains" };
};
} // namespace tonewell::brasslark
