#pragma once

#include "solvane/world/SolvaneScene.h"
#include "solvane/world/SolvaneShared.h"
#include "solvane/world/SolvaneView.h"
#include "worlds/Drive.h"

#include <memory>
#include <string>

namespace tonewell::solvane
{
// The Solvane amp's world behind the cabin glass, run by the dashboards' windscreen host:
// gear 1 (CLEAN) brings the storm, gear 2 (DIRTY) the calm; hard picking heard while the
// host listens fires lightning. The simulation is the view; drawing is the scene's (none: the
// GL operations fail with a reason and draw nothing).
// Threads: the host's GL thread calls everything but name and gearCount; the editor's frame
// tick reads and writes only the shared block's atomics.
class SolvaneDrive final : public brasslark::Drive
{
public:
    SolvaneDrive (SolvaneView::Options art, const SceneMaker& makeScene);
    ~SolvaneDrive() override;

    const char* name() const override { return "Solvane"; }
    int gearCount() const override { return 2; }
    void setGear (int gear) override;
    void setTurbo (bool) override {}
    void setSteer (float steer) override;
    void setHold (bool parked) override;
    void hear (float level, float attack) override;
    void setLit (bool listening) override;

    void step (double dt) override;
    void settle (int gear, bool turbo) override;
    // The world always starts at its route's origin: placing it elsewhere is not offered.
    void placeAt (double, double, double) override {}

    float pace() const override;
    float speedFor (int, bool) const override { return (float) SolvaneView::cruise; }
    double paceTau() const override { return 1.5; }
    int cpuLook() const override { return 0; }
    std::string report (double) const override { return {}; }

    bool buildGl() override;
    std::string glError() const override;
    void releaseGl() override;
    void render (int width, int height, unsigned target, int x, int y, float scale) override;
    // The last picture render drew at this size, copied to (x, y) of the target framebuffer
    // without stepping or drawing the world; false when there is none of this size.
    bool showLast (int width, int height, unsigned target, int x, int y);
    // Any thread: the scene's frames in flight and to come stop early, until the next build
    // (the host is closing and waits for the frame in flight).
    void abandonFrames();
    float frameMs() const override;
    bool readPixels (std::vector<uint8_t>& rgba, int& width, int& height) override;
    int viewWidth() const override;
    int viewHeight() const override;
    // The scene repeat count, 1..9.
    void setDraws (int draws) override;
    bool cue() const override;
    void setLive (bool live) override;

    SolvaneView& state() { return view; }
    const SolvaneView& state() const { return view; }
    SolvaneShared& shared() { return block; }
    int samples() const { return sampleCount; }

private:
    SolvaneView view;
    SolvaneShared block;
    std::unique_ptr<SolvaneScene> scene;
    std::string noScene = "the Solvane scene is not drawn by this build";
    int sampleCount = 1;
};

// A new world reading its art through the given slots (craft descriptions load at once when
// both the bytes and the text slots are set); makeScene may be empty. Message thread.
std::unique_ptr<brasslark::Drive> makeSolvaneDrive (SolvaneView::Options art, const SceneMaker& makeScene = {});
} // namespace tonewell::solvane
