#pragma once

// The DEVICE and PHOTO pictures of the AMP station: the captured device's name and facts as
// text lines, its circuit as small line-drawn part icons, and its photograph, arranged side
// by side or stacked as the picture's size allows. Message thread only.
#include "devices/DeviceLibrary.h"
#include "panels/CircuitPart.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tonewell
{
class DeviceSheet : public juce::Component
{
public:
    static constexpr int deviceMode = 5;
    static constexpr int photoMode = 6;

    // What the sheet shows of the selected device.
    struct Content
    {
        std::vector<CircuitPart> parts;
        juce::StringArray linesA; // name, make, circuit, captures on the dial
        juce::StringArray linesB; // year and serial number, origin, who captured it
        juce::Image photo;
        bool photoPending = false; // the photo is still being read
    };

    // The sheet of pack `deviceValue` (the device parameter's value; clamped to the packs)
    // and of the engaged capture rig `stage` (null when none): lines and circuit parts.
    // The photograph is read apart (`PhotoLoader`), off the message thread.
    static Content describe (const juce::Array<device::DeviceLibrary::Pack>& packs, int deviceValue,
                             const vardo::rigplayer::Rig* stage);
    // The pack the sheet of `deviceValue` describes; null without packs.
    static const device::DeviceLibrary::Pack* packOf (const juce::Array<device::DeviceLibrary::Pack>& packs, int deviceValue);
    // The pack member its rig.json names as the photograph; empty when none.
    static juce::String photoName (const device::DeviceLibrary::Pack& pack);

    explicit DeviceSheet (int mode = deviceMode);

    // Hands the content over and repaints.
    void setContent (Content content);
    const Content& getContent() const noexcept { return content; }
    void setMode (int newMode);
    int getMode() const noexcept { return mode; }

    // Icons drawn: the part instances in list order, at most 12.
    static int partCount (const std::vector<CircuitPart>& parts);
    // The first list, then an empty line and the second list when that is not empty.
    static juce::StringArray allLines (const Content& c);
    // Height of the text rows and icons of a sheet: 56 for icons, 22 for the first line
    // and 17 for each further one.
    static float sheetHeight (int parts, int lines);
    // Width of the icon column beside a photo; 0 without parts.
    static float sideColumnWidth (const Content& c, juce::Point<float> size);
    // Whether the DEVICE picture of this size (the plot area) shows the photo with its text.
    static bool photoFits (const Content& c, juce::Point<float> size);

    // Where a page puts its pieces within the plot area.
    struct Icon
    {
        juce::Rectangle<float> box; // the icon's square before its inset
        int kind = 0;
    };
    struct Layout
    {
        bool fits = false;
        bool stacked = false;
        bool sideBySide = false;
        juce::Rectangle<float> photo;  // empty: no photo drawn
        juce::Rectangle<float> text;   // where the lines go
        juce::StringArray lines;       // the lines drawn
        std::vector<Icon> icons;
    };
    static Layout layout (const Content& c, int mode, juce::Rectangle<float> plot);

    // The font height of a text line in a row of this width: its base height, shrunk by
    // the tracked width, never below the floor (first line 15 / 11, others 12 / 9).
    static float lineHeight (const juce::String& text, bool first, float width);

    // A part icon stroked in colour, scaled into the middle of rect; stroke width
    // max(1, 0.11 x half the shorter side). Unknown names draw nothing.
    static void drawPartIcon (juce::Graphics& g, juce::Rectangle<float> rect, const juce::String& name, juce::Colour colour);
    static const char* iconName (int kind);
    static juce::Colour iconColour (int kind);

    // The rescaled photo kept from the last paint (tests).
    const juce::Image& getScaledPhoto() const noexcept { return scaledPhoto; }

    void paint (juce::Graphics& g) override;

private:
    void drawPicture (juce::Graphics& g, juce::Rectangle<float> rect);
    static void drawLines (juce::Graphics& g, juce::Rectangle<float> area, const juce::StringArray& lines);
    static void sheetLayout (const Content& c, juce::Rectangle<float> area, bool compact, Layout& out);

    Content content;
    juce::Image scaledPhoto;
    int mode = deviceMode;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceSheet)
};
} // namespace tonewell
