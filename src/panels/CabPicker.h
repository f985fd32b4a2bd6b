#pragma once

#include "panels/CabGraphics.h"

#include "cabinet/Catalog.h"
#include "cabinet/State.h"

#include <juce_graphics/juce_graphics.h>

namespace cabir
{
// Draws the cabinet the builder produced: the box from the front, its speakers, horn, port
// and the microphone positions. Message thread only.
struct CabPicker
{
    // A float picture of the cabinet settings, as the picture needs them.
    struct Setup
    {
        struct Mic
        {
            float x = 0.0f, y = 0.0f; // speaker radii from the first speaker's centre, y up
            float distance = 0.0f;    // metres
            bool horn = true;         // the cabinet's horn switch (both copies hold it)
            ui::String model;         // empty: the kind's own microphone
            float angle = 0.0f;       // degrees
            float hornLevel = 0.0f;   // dB
        };

        Mic micA { -0.3f, 0.0f, 0.05f, true, {}, 0.0f, 0.0f };
        Mic micB { 0.4f, 0.0f, 0.25f, true, "u87", 0.0f, 0.0f };
        float blend = 0.5f;
        bool align = true, invert = false;
        bool micAOn = true, micBOn = false;
        int32_t back = -1; // -1 the kind's own, 0 closed, 1 ported, 2 open, 3 half
        // Carried along for the owner; the picture does not read them.
        float shift = 0.0f;
        int32_t voicing = -1;
        bool wall = false;
        bool hasCone = false;
        int32_t room = -1;
        bool eqOn = false;
        float highPass = 0.0f, lowPass = 0.0f;
        int32_t highPassSlope = 12, lowPassSlope = 12;

        // The picture of a cabinet state, the list indices looked up in the current catalogue.
        static Setup of (const State& state);
    };

    // The drawing interface on a juce::Graphics; lives for one paint call.
    class Drawn : public ui::Graphics
    {
    public:
        explicit Drawn (juce::Graphics& g) : g (g) {}

        void setColour (uint32_t argb) override;
        void setGradient (const ui::Gradient&) override;
        void fillRect (ui::Rect) override;
        void fillRoundedRect (ui::Rect, float radius) override;
        void drawRoundedRect (ui::Rect, float radius, float thickness) override;
        void drawLine (float x1, float y1, float x2, float y2, float thickness) override;
        void fillEllipse (ui::Rect) override;
        void drawEllipse (ui::Rect, float thickness) override;
        void strokePath (const ui::Path&, const ui::Stroke&) override;
        bool clipTo (ui::IntRect) override;
        void saveState() override;
        void restoreState() override;
        void drawText (const ui::String& text, const float& size, int32_t justification, ui::Rect area, float tracking) override;

    private:
        juce::Graphics& g;
    };

    // Copies the host's cabinet look (colours, font metrics) into the picture's look.
    static void useHostLook();

    // One cabinet with its top-left corner at the origin and the given pixel size, with
    // microphone marks `markSize` across.
    static void paintSpeakers (ui::Graphics& g, const CabKind& kind, const Setup& setup, float originX, float originY, float width,
                               float height, float markSize);
};
} // namespace cabir
