#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cabir::ui
{
// The small drawing interface the cabinet picture paints through: colours are ARGB words,
// rectangles four floats, text UTF-8 bytes. It keeps the picture code free of any one
// graphics library.
struct Rect
{
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

struct IntRect
{
    int32_t x = 0, y = 0, w = 0, h = 0;
};

struct Gradient
{
    uint32_t colour1 = 0;
    float x1 = 0.0f, y1 = 0.0f;
    uint32_t colour2 = 0;
    float x2 = 0.0f, y2 = 0.0f;
    bool radial = false;
};

struct PathCommand
{
    uint8_t kind = 0; // 0 move, 1 line, any other value a centred arc
    float x = 0.0f, y = 0.0f; // target point, or the arc's centre
    float radiusX = 0.0f, radiusY = 0.0f, rotation = 0.0f, fromRadians = 0.0f, toRadians = 0.0f;
    uint8_t startsNewSubPath = 0;
};

using Path = std::vector<PathCommand>;

struct Stroke
{
    float thickness = 1.0f;
    int32_t joint = 0; // 1 curved, 2 bevelled, else mitred
    int32_t cap = 0;   // 1 square, 2 rounded, else butt
};

using String = std::string;

class Graphics
{
public:
    virtual ~Graphics() = default;
    virtual void setColour (uint32_t argb) = 0;
    virtual void setGradient (const Gradient&) = 0;
    virtual void fillRect (Rect) = 0;
    virtual void fillRoundedRect (Rect, float radius) = 0;
    virtual void drawRoundedRect (Rect, float radius, float thickness) = 0;
    virtual void drawLine (float x1, float y1, float x2, float y2, float thickness) = 0;
    virtual void fillEllipse (Rect) = 0;
    virtual void drawEllipse (Rect, float thickness) = 0;
    virtual void strokePath (const Path&, const Stroke&) = 0;
    // Narrows the clip region; false when nothing remains visible.
    virtual bool clipTo (IntRect) = 0;
    virtual void saveState() = 0;
    virtual void restoreState() = 0;
    virtual void drawText (const String& text, const float& size, int32_t justification, Rect area, float tracking) = 0;
};

// The picture's palette and text metrics, one for the process. Built with the defaults on
// first use (thread-safe); afterwards message thread only, like all painting.
struct Look
{
    std::array<uint32_t, 11> colours { 0xffff8a3du, 0xff9778ffu, 0xffb9a6ffu, 0xff111119u, 0xff15151fu, 0xff050509u,
                                       0x1f9778ffu, 0x3d9778ffu, 0xffece9f6u, 0xffa6a2bdu, 0xff6f6b86u };
    std::function<float (const String& text, float size, float tracking)> measure =
        [] (const String& text, float size, float tracking) { return (float) text.size() * size * (tracking + 0.6f); };
    std::function<float (float size)> ascent = [] (float size) { return 0.8f * size; };

    static Look& instance()
    {
        static Look look;
        return look;
    }
};
} // namespace cabir::ui
