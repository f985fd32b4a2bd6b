#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tonewell::worlds
{
// Stands in for a world's OpenGL scene while the world has none: every build fails with a
// plain reason, so the windscreen logs it once and shows its processor-drawn view.
// Answers the Drive's GL operations the way an unbuilt scene does.
class UnbuiltScene
{
public:
    // sceneName: "plains", "ice", ... for the reason text.
    explicit UnbuiltScene (std::string sceneName);

    bool build();
    const std::string& error() const { return failure; }
    void release() {}
    void render (int, int, unsigned, int, int, float) {}
    float frameMs() const { return -1.0f; }
    bool readPixels (std::vector<uint8_t>&, int&, int&) const { return false; }
    int viewWidth() const { return 0; }
    int viewHeight() const { return 0; }

    void setDraws (int n);
    int draws() const { return samples; }

private:
    std::string sceneName;
    std::string failure;
    int samples = 1;
};
} // namespace tonewell::worlds
