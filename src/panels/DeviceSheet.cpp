/*
 * Turns a device pack and its engaged capture rig into text lines and part icons, then arranges
 * and paints them with the photograph. Data runs from describe through setContent to paint, which
 * asks layout for a page and hands its rectangles to drawPicture, drawPartIcon and drawLines. The
 * page is worked out afresh on each paint from content, mode and plot area; between paints the
 * sheet keeps just those two inputs and a rescaled photo. The measuring functions and layout
 * repeat the same sizes, so a number changed in one has to change in the others.
 */
#include "panels/DeviceSheet.h"

#include "editor/UiText.h"
#include "panels/CapturedBlockPanel.h"

#include <algorithm>
#include <map>
#include <set>

namespace tonewell
{
namespace
{
using vardo::rigplayer::ControlRole;
using vardo::rigplayer::Rig;
using vardo::rigplayer::RigKind;

// Margin on each side of the plot area. paint takes 12 off the width and height, twice this value,
// so the two must change together.
constexpr float plotInset = 6.0f;
constexpr int iconCap = 12;
const juce::Colour background { 0xff050509 };
const juce::Colour frameColour { 0x3d9778ff };
const juce::Colour firstLineColour { 0xffece9f6 };
const juce::Colour otherLineColour { 0xffa6a2bd };

// Takes the byte length along and trims, so a field of nothing but spaces comes out empty and the
// isNotEmpty tests of the callers drop its line.
juce::String sheetUtf8 (const std::string& text) { return juce::String::fromUTF8 (text.c_str(), (int) text.size()).trim(); }

// The sheet lines of a pack's first described stage: year and serial, then the origin.
void addGearLines (const Rig& rig, DeviceSheet::Content& c)
{
    // describe has already added the pack's title, so the make is a second line and never the
    // large heading.
    if (const auto make = sheetUtf8 (rig.make); make.isNotEmpty())
        c.linesA.add (make);

    // Collected first and joined after, so the dot appears just when both are known: "1968 · S/N
    // 1234", or either one alone. A year of 0 or less counts as unknown.
    juce::StringArray yearSerial;
    if (rig.year > 0)
        yearSerial.add (juce::String (rig.year));
    if (const auto serial = sheetUtf8 (rig.serialNumber); serial.isNotEmpty())
        yearSerial.add ("S/N " + serial);
    if (! yearSerial.isEmpty())
        c.linesB.add (yearSerial.joinIntoString (juce::String::fromUTF8 (" \xc2\xb7 ")));

    // Names both places when they differ, as in "DESIGNED IN UK · MADE IN JAPAN". Equal places
    // collapse to the MADE IN form, and with neither known no line is added.
    const auto designed = sheetUtf8 (rig.designedIn), made = sheetUtf8 (rig.madeIn);
    if (made.isNotEmpty())
        c.linesB.add (designed.isNotEmpty() && designed != made
                          ? "DESIGNED IN " + designed + juce::String::fromUTF8 (" \xc2\xb7 ") + "MADE IN " + made
                          : "MADE IN " + made);
    else if (designed.isNotEmpty())
        c.linesB.add ("DESIGNED IN " + designed);
}

// The most captures that differ only in their gain position.
int capturesOnTheDial (const Rig& stage)
{
    // The first control with the gain role names the setting to be ignored when captures are
    // compared. Without one there is no dial to count along, and the 0 returned makes describe
    // leave the line out.
    std::string gain;
    for (const auto& control : stage.captures.controls)
        if (control.role == ControlRole::Gain)
        {
            gain = control.name;
            break;
        }
    if (gain.empty())
        return 0;
    // Groups captures by their other settings and counts distinct files in each. With Gain as the
    // dial, (Gain 1, Tone 5), (Gain 2, Tone 5) and (Gain 1, Tone 7) give the groups "Tone=5;" with
    // two files and "Tone=7;" with one, so the result is 2. A file listed twice in a group counts
    // once.
    std::map<std::string, std::set<std::string>> groups;
    for (const auto& capture : stage.captures.captures)
    {
        // Built in the iteration order of the settings, so two captures share a group when their
        // other settings match and come in the same order.
        std::string key;
        for (const auto& [name, value] : capture.settings)
            if (name != gain)
                key += name + "=" + value + ";";
        groups[key].insert (capture.file);
    }
    size_t most = 0;
    for (const auto& group : groups)
        most = std::max (most, group.second.size());
    return (int) most;
}

// Parses the icon outlines once, on the first call, and returns the same table from then on. The
// shapes are drawn about the point 50, 50 with a half size of 50, which drawPartIcon relies on for
// scaling. Some leads run past that square, to -8 or 108, and the inset in paint leaves them room.
const std::map<juce::String, std::vector<juce::Path>>& iconTable()
{
    static const auto table = [] {
        // The keys have to match the strings of iconName, as a name not found here draws nothing.
        // The order of the entries doesn't matter.
        const std::pair<const char*, std::vector<const char*>> sources[] = {
            { "tube",
              { "M50 9 C72.55 9 91 27.45 91 50 C91 72.55 72.55 91 50 91 C27.45 91 9 72.55 9 50 C9 27.45 27.45 9 50 9 Z",
                "M24.58 32.78 L75.42 32.78 M50 32.78 L50 -8 M32.206 62.3 L50 71.32 L67.794 62.3 M50 71.32 L50 108 M13.1 50 L-8 50",
                "M24.58 50 L31.843 50 M39.106 50 L46.369 50 M53.631 50 L60.894 50 M68.157 50 L75.42 50" } },
            { "bjt",
              { "M50 9 C72.55 9 91 27.45 91 50 C91 72.55 72.55 91 50 91 C27.45 91 9 72.55 9 50 C9 27.45 27.45 9 50 9 Z",
                "M42.62 32.78 L42.62 67.22 M-8 50 L42.62 50 M42.62 39.34 L70.5 24.58 L70.5 -8 M42.62 60.66 L70.5 75.42 L70.5 108",
                "M55.166 67.302 L66.803 63.317 M55.166 67.302 L58.412 79.166" } },
            { "fet",
              { "M50 9 C72.55 9 91 27.45 91 50 C91 72.55 72.55 91 50 91 C27.45 91 9 72.55 9 50 C9 27.45 27.45 9 50 9 Z",
                "M54.1 31.14 L54.1 68.86 M-8 50 L53.28 50 M54.1 37.7 L83.62 37.7 L83.62 4 M54.1 62.3 L83.62 62.3 L83.62 96",
                "M40.98 41.8 L53.28 50 L40.98 58.2" } },
            { "ic",
              { "M22.325 15.15 L83.825 50 L22.325 84.85 L22.325 70.664 M22.325 60.004 L22.325 15.15",
                "M-3 34.666 L22.325 34.666 M-3 65.334 L16.995 65.334 M83.825 50 L103 50",
                "M22.325 60.004 C25.256 60.004 27.655 62.403 27.655 65.334 C27.655 68.266 25.256 70.664 22.325 70.664 C19.393 "
                "70.664 16.995 68.266 16.995 65.334 C16.995 62.403 19.393 60.004 22.325 60.004 Z" } },
            { "dsp",
              { "M16.79 29.475 C16.79 25.543 20.008 22.325 23.94 22.325 L76.06 22.325 C79.993 22.325 83.21 25.543 83.21 29.475 "
                "L83.21 70.525 C83.21 74.457 79.993 77.675 76.06 77.675 L23.94 77.675 C20.008 77.675 16.79 74.457 16.79 70.525 Z",
                "M2.85 34.502 L16.79 34.502 M83.21 34.502 L97.15 34.502 M2.85 50 L16.79 50 M83.21 50 L97.15 50 M2.85 65.498 "
                "L16.79 65.498 M83.21 65.498 L97.15 65.498",
                "M29.202 36.716 L33.602 36.716 M29.37 35.874 L33.435 37.558 M29.847 35.16 L32.958 38.272 M30.56 34.683 L32.244 "
                "38.749 M31.402 34.516 L31.402 38.916 M32.244 34.683 L30.56 38.749 M32.958 35.16 L29.847 38.272 M33.435 35.874 "
                "L29.37 37.558" } },
            { "diode", { "M25.81 23.76 L74.19 50 L25.81 76.24 Z", "M74.19 23.76 L74.19 76.24 M-3 50 L25.81 50 M74.19 50 L103 50" } },
            { "transformer",
              { "M28 23 C32.95 23 37 27.05 37 32 C37 36.95 32.95 41 28 41 C32.95 41 37 45.05 37 50 C37 54.95 32.95 59 28 59 "
                "C32.95 59 37 63.05 37 68 C37 72.95 32.95 77 28 77 M72 23 C67.05 23 63 27.05 63 32 C63 36.95 67.05 41 72 41 "
                "C67.05 41 63 45.05 63 50 C63 54.95 67.05 59 72 59 C67.05 59 63 63.05 63 68 C63 72.95 67.05 77 72 77 M43 19 "
                "L43 81 M57 19 L57 81 M28 23 L-3 23 M28 77 L-3 77 M72 23 L103 23 M72 77 L103 77" } },
            { "tape",
              { "M50 9 C72.55 9 91 27.45 91 50 C91 72.55 72.55 91 50 91 C27.45 91 9 72.55 9 50 C9 27.45 27.45 9 50 9 Z M50 "
                "21.5 C54.675 21.5 58.5 25.325 58.5 30 C58.5 34.675 54.675 38.5 50 38.5 C45.325 38.5 41.5 34.675 41.5 30 C41.5 "
                "25.325 45.325 21.5 50 21.5 Z M67.321 51.5 C71.996 51.5 75.821 55.325 75.821 60 C75.821 64.675 71.996 68.5 "
                "67.321 68.5 C62.646 68.5 58.821 64.675 58.821 60 C58.821 55.325 62.646 51.5 67.321 51.5 Z M32.679 51.5 C37.354 "
                "51.5 41.179 55.325 41.179 60 C41.179 64.675 37.354 68.5 32.679 68.5 C28.004 68.5 24.179 64.675 24.179 60 "
                "C24.179 55.325 28.004 51.5 32.679 51.5 Z",
                "M47.8 50 L52.2 50 M47.967 49.158 L52.033 50.842 M48.444 48.444 L51.556 51.556 M49.158 47.967 L50.842 52.033 "
                "M50 47.8 L50 52.2 M50.842 47.967 L49.158 52.033 M51.556 48.444 L48.444 51.556 M52.033 49.158 L47.967 50.842",
                "M50 91 L108 91" } },
        };
        std::map<juce::String, std::vector<juce::Path>> built;
        for (const auto& [name, paths] : sources)
            for (const char* d : paths)
                built[name].push_back (juce::Drawable::parseSVGPath (d));
        return built;
    }();
    return table;
}
} // namespace

//==============================================================================
DeviceSheet::Content DeviceSheet::describe (const juce::Array<device::DeviceLibrary::Pack>& packs, int deviceValue,
                                            const vardo::rigplayer::Rig* stage)
{
    // The parts come from the stage's circuit text alone, so without a stage there are no icons.
    // The photo stays empty here and is for the caller to fill in.
    Content c;
    if (stage != nullptr)
        c.parts = CapturedBlockPanel::circuitParts (juce::String::fromUTF8 (stage->circuit.c_str()));

    const auto* pack = packOf (packs, deviceValue);
    if (pack != nullptr)
    {
        // Has to be added first: drawLines gives the first line the larger font and brighter
        // colour. Without packs the circuit line moves up into that place.
        c.linesA.add (pack->title.isNotEmpty() ? pack->title : pack->name);
        // Stops at the first rig of a real kind, so a chain of several stages still gives one set
        // of gear lines.
        for (const auto& rig : pack->rigFile.chain)
            if (rig.kind != RigKind::None)
            {
                addGearLines (rig, c);
                break;
            }
        // Added after the gear lines so that it closes the second list.
        if (const auto by = sheetUtf8 (pack->rigFile.modeledBy); by.isNotEmpty())
            c.linesB.add ("CAPTURED BY " + by);
    }

    if (stage != nullptr)
    {
        // Commas become dots, so "EL34,ECC83" reads "EL34 · ECC83".
        if (const auto circuit = sheetUtf8 (stage->circuit); circuit.isNotEmpty())
            c.linesA.add (circuit.replace (",", juce::String::fromUTF8 (" \xc2\xb7 ")));
        if (const int n = capturesOnTheDial (*stage); n > 0)
            c.linesA.add (juce::String (n) + (n == 1 ? " CAPTURE" : " CAPTURES") + " ON THE DIAL");
    }
    return c;
}

const device::DeviceLibrary::Pack* DeviceSheet::packOf (const juce::Array<device::DeviceLibrary::Pack>& packs, int deviceValue)
{
    if (packs.isEmpty())
        return nullptr;
    // Clamps the value into the array: with three packs, 7 picks the last and -1 the first. The
    // pointer leads into the caller's array and holds only while that array is unchanged.
    return &packs.getReference (packs.size() <= 1 ? 0 : juce::jlimit (0, packs.size() - 1, deviceValue));
}

juce::String DeviceSheet::photoName (const device::DeviceLibrary::Pack& pack)
{
    return sheetUtf8 (pack.rigFile.picture);
}

//==============================================================================
DeviceSheet::DeviceSheet (int m) : mode (m)
{
    // Clicks go through to whatever lies beneath. The sheet is not opaque because its rounded
    // corners leave the parent visible.
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
}

void DeviceSheet::setContent (Content next)
{
    // A new photo of the old size must not show the old photo's rescaled copy.
    if (next.photo != content.photo)
        scaledPhoto = {};
    content = std::move (next);
    repaint();
}

void DeviceSheet::setMode (int newMode)
{
    if (newMode == mode)
        return;
    mode = newMode;
    repaint();
}

//==============================================================================
int DeviceSheet::partCount (const std::vector<CircuitPart>& parts)
{
    // Kind 0 and counts of 0 or less add nothing. Counts of 5, 4 and 6 run 5, 9 and then 12, where
    // the cap holds. Code that builds icon lists stops at this total, so icons and measurements
    // agree.
    int p = 0;
    for (const auto& part : parts)
        if (part.kind != 0 && part.count > 0)
            p = std::min (iconCap, p + part.count);
    return p;
}

juce::StringArray DeviceSheet::allLines (const Content& c)
{
    auto lines = c.linesA;
    if (! c.linesB.isEmpty())
    {
        // The empty line is counted in the size and so gets a 17 high row, which drawLines leaves
        // blank as a gap between the lists. Three lines and two lines make six.
        lines.add ({});
        lines.addArray (c.linesB);
    }
    return lines;
}

float DeviceSheet::sheetHeight (int parts, int lines)
{
    // With parts and six lines this is 56 + 22 + 5 x 17 = 163. The 56 covers an icon of 46 and the
    // gap of 10 that sheetLayout puts below it.
    return (parts > 0 ? 56.0f : 0.0f) + (lines > 0 ? 22.0f + 17.0f * (float) (lines - 1) : 0.0f);
}

float DeviceSheet::sideColumnWidth (const Content& c, juce::Point<float> size)
{
    const int p = partCount (c.parts);
    if (p <= 0)
        return 0.0f;
    // Icons are capped at half size when the full sheet is taller than the space, the same test
    // layout uses to drop the second list.
    const float cap = sheetHeight (p, allLines (c).size()) > size.y ? 23.0f : 46.0f;
    // The icons share 80% of the height. Four parts at height 200 give 40 each and a column of 54
    // with its gap of 14. Twelve at height 100 would give 6.7, below the minimum of 9, so 9 + 14 =
    // 23 is reserved.
    const float e = std::min (0.8f * size.y / (float) p, cap);
    return e < 9.0f ? 23.0f : e + 14.0f;
}

namespace
{
float scaledPhotoWidth (const juce::Image& photo, float height)
{
    // Keeps the proportions: a 600 x 400 photo at height 200 is 300 wide. An image without height
    // counts as square, which avoids a division by zero.
    return photo.getHeight() > 0 ? (float) photo.getWidth() * height / (float) photo.getHeight() : height;
}
} // namespace

bool DeviceSheet::photoFits (const Content& c, juce::Point<float> size)
{
    // With no photo to place, the height alone decides between the full sheet and the compact one.
    if (! c.photo.isValid())
        return size.y >= 200.0f;
    const float pw = scaledPhotoWidth (c.photo, size.y);
    const int p = partCount (c.parts);
    // Side by side needs 150 for the text once the photo, a gap and the icon column are taken off.
    // At 700 x 200 with a photo 300 wide and four parts, 700 - 300 - 14 - 54 leaves 332.
    if (size.x - pw - 14.0f - sideColumnWidth (c, size) >= 150.0f)
    {
        // Only the first list has to fit here, since layout drops the second when the height is
        // short. With parts and four lines the least height is 26 + 22 + 51 = 99.
        const int n = c.linesA.size();
        const float t1 = (p > 0 ? 26.0f : 0.0f) + (n > 0 ? 22.0f + 17.0f * (float) (n - 1) : 0.0f);
        if (size.y >= t1)
            return true;
    }
    // Stacked needs the whole sheet, a gap of 14 and 120 for the photo. The sheet is never shorter
    // than t1, so a size that failed on height above fails here too. That is why layout can choose
    // between the two arrangements by width alone.
    return size.y >= sheetHeight (p, allLines (c).size()) + 14.0f + 120.0f;
}

//==============================================================================
void DeviceSheet::sheetLayout (const Content& c, juce::Rectangle<float> area, bool compact, Layout& out)
{
    const int p = partCount (c.parts);
    // One entry for each icon: kind 1 twice and kind 2 three times give 1, 1, 2, 2, 2. It holds
    // exactly p entries, which the indexing below depends on.
    std::vector<int> kinds;
    for (const auto& part : c.parts)
        if (part.kind != 0)
            for (int i = 0; i < part.count && (int) kinds.size() < p; ++i)
                kinds.push_back (part.kind);

    if (compact)
    {
        out.lines = c.linesA;
        if (p <= 0)
        {
            out.text = area;
            return;
        }
        // The row aims at half the width: twelve icons in 240 get 10 each. In 100 they stop at the
        // minimum of 9 and take 108, so the box widths below are cut at the right edge.
        const float e = juce::jlimit (9.0f, 23.0f, 0.5f * area.getWidth() / (float) p);
        for (int i = 0; i < p; ++i)
        {
            const float x = area.getX() + (float) i * e;
            // The row is centred 6 below the top of the area. An icon of 23 therefore starts 5.5
            // above it, still within the plot's margin. An icon wholly past the right edge gets
            // width 0, and drawPartIcon skips it.
            out.icons.push_back ({ { x, area.getY() + 6.0f - e / 2, std::max (0.0f, std::min (e, area.getRight() - x)), e }, kinds[(size_t) i] });
        }
        const float top = area.getY() + 6.0f + e / 2 + 3.0f;
        out.text = { area.getX(), top, area.getWidth(), std::max (0.0f, area.getBottom() - top) };
        return;
    }

    out.lines = allLines (c);
    // The block is centred vertically and never exceeds the area, so everything below shares out
    // the height that is really there.
    const float block = std::min (sheetHeight (p, out.lines.size()), area.getHeight());
    const float top = area.getY() + (area.getHeight() - block) / 2;
    if (p <= 0)
    {
        out.text = { area.getX(), top, area.getWidth(), block };
        return;
    }
    // Twelve icons in a width of 300 get 20 each, and their row of 240 starts 120 left of the
    // centre.
    const float e = juce::jlimit (9.0f, 46.0f, 0.8f * area.getWidth() / (float) p);
    const float row = std::min (block, e);
    const float left = area.getCentreX() - (float) p * e / 2;
    for (int i = 0; i < p; ++i)
        out.icons.push_back ({ { left + (float) i * e, top + row / 2 - e / 2, e, e }, kinds[(size_t) i] });
    // Icons take their height first, then the gap, and the text gets what is left. A block of 163
    // with icons of 46 leaves 107, exactly the six lines of 22 + 5 x 17.
    const float gap = std::min (block - row, 10.0f);
    out.text = { area.getX(), top + row + gap, area.getWidth(), std::max (0.0f, block - row - gap) };
}

DeviceSheet::Layout DeviceSheet::layout (const Content& c, int mode, juce::Rectangle<float> plot)
{
    Layout out;
    // For other modes the page stays empty, and paint shows just the background and frame.
    if (mode != deviceMode && mode != photoMode)
        return out;
    const float W = plot.getWidth(), H = plot.getHeight();
    out.fits = photoFits (c, { W, H });
    if (! out.fits)
    {
        // Too small for both: PHOTO gives the whole plot to the picture and drops the text, while
        // DEVICE drops the picture and uses the compact sheet. Once everything fits, the two modes
        // give the same page.
        if (mode == photoMode)
        {
            if (c.photo.isValid())
                out.photo = plot;
        }
        else
            sheetLayout (c, plot, true, out);
        return out;
    }
    if (! c.photo.isValid())
    {
        sheetLayout (c, plot, false, out);
        return out;
    }

    const int p = partCount (c.parts);
    const auto all = allLines (c);
    const float pw = scaledPhotoWidth (c.photo, H);
    const float room = W - pw - 14.0f;
    const float sc = sideColumnWidth (c, { W, H });
    // The same sum as in photoFits, so this takes the arrangement that was found to fit.
    if (room - sc < 150.0f)
    {
        out.stacked = true;
        // The text sits at the bottom at its full height and the photo gets the rest. A height of
        // 300 with a sheet of 163 leaves 123 for the photo.
        const float textH = std::min (sheetHeight (p, all.size()), H);
        sheetLayout (c, { plot.getX(), plot.getY() + H - textH, W, textH }, false, out);
        out.photo = { plot.getX(), plot.getY(), W, std::max (H - textH - 14.0f, 0.0f) };
        return out;
    }

    out.sideBySide = true;
    out.lines = sheetHeight (p, all.size()) <= H ? all : c.linesA;
    // Text is capped at 320 and the whole group is centred. With W 700, a photo of 300 and an icon
    // column of 54, room is 386 and the text gets 320. G is then 688, and the group starts 6 in
    // from the left.
    const float textW = std::min (320.0f, room - sc);
    const float G = pw + 14.0f + sc + textW;
    const float gx = plot.getX() + (W - G) / 2;
    out.photo = { gx, plot.getY(), pw, H };
    // x and rest move together from here on. Each gap or column takes no more than is left, so
    // rest never turns negative.
    float x = gx + pw, rest = G - pw;
    const float gap = std::min (14.0f, rest);
    x += gap;
    rest -= gap;
    if (p > 0)
    {
        // Repeats the icon size from sideColumnWidth, including the minimum of 9. The column and
        // its gap then use up exactly the width set aside in sc, and rest ends at textW.
        const float cap = sheetHeight (p, all.size()) > H ? 23.0f : 46.0f;
        float e = std::min (0.8f * H / (float) p, cap);
        if (e < 9.0f)
            e = 9.0f;
        const float column = std::min (e, rest);
        const float top = plot.getY() + H / 2 - (float) p * e / 2;
        // Runs on across the parts, so each icon sits below the last one whatever part it belongs
        // to, and the cap of p ends both loops' output.
        int i = 0;
        for (const auto& part : c.parts)
            if (part.kind != 0)
                for (int k = 0; k < part.count && i < p; ++k, ++i)
                    out.icons.push_back ({ { x, top + (float) i * e, column, e }, part.kind });
        x += column;
        rest -= column;
        const float gap2 = std::min (14.0f, rest);
        x += gap2;
        rest -= gap2;
    }
    const int n = out.lines.size();
    const float textH = n > 0 ? std::min (H, 22.0f + 17.0f * (float) (n - 1)) : 0.0f;
    out.text = { x, plot.getY() + (H - textH) / 2, std::max (0.0f, rest), textH };
    return out;
}

//==============================================================================
float DeviceSheet::lineHeight (const juce::String& text, bool first, float width)
{
    // The tracking values have to equal those drawLines passes to the text call, or the measured
    // width would not be the drawn one.
    const float base = first ? 15.0f : 12.0f, floor = first ? 11.0f : 9.0f, tracking = first ? 0.06f : 0.04f;
    const float tracked = ui::textWidth (text, ui::font (base), tracking);
    // The second test covers text without width, which would otherwise divide by zero.
    if (tracked <= width || tracked <= 0.0f)
        return base;
    return std::max (floor, base * std::max (0.0f, width) / tracked);
}

void DeviceSheet::drawLines (juce::Graphics& g, juce::Rectangle<float> area, const juce::StringArray& lines)
{
    float y = area.getY(), remaining = area.getHeight();
    for (int i = 0; i < lines.size(); ++i)
    {
        const bool first = i == 0;
        // Rows are cut to the height left, down to 0, so lines that don't fit take no space below
        // the area.
        const float row = std::max (0.0f, std::min (first ? 22.0f : 17.0f, remaining));
        if (lines[i].isNotEmpty())
        {
            g.setColour (first ? firstLineColour : otherLineColour);
            ui::drawText (g, lines[i], ui::font (lineHeight (lines[i], first, area.getWidth())), juce::Justification::centred,
                          { area.getX(), y, area.getWidth(), row }, first ? 0.06f : 0.04f);
        }
        y += row;
        remaining -= row;
    }
}

// Kinds count from 1 and index both this list and the one in iconColour, so the two must keep the
// same order. Any other kind gives an empty name, which drawPartIcon doesn't find.
const char* DeviceSheet::iconName (int kind)
{
    static const char* const names[] = { "tube", "bjt", "fet", "dsp", "diode", "ic", "transformer", "tape" };
    return kind >= 1 && kind <= 8 ? names[kind - 1] : "";
}

juce::Colour DeviceSheet::iconColour (int kind)
{
    static const juce::uint32 colours[] = { 0xfff2c793, 0xffc3dbf6, 0xffc3edcf, 0xfff2b8b4,
                                            0xffeef0f4, 0xfff2b8e0, 0xffbdeee9, 0xffdcccff };
    return juce::Colour (kind >= 1 && kind <= 8 ? colours[kind - 1] : 0xffb8b0a0);
}

void DeviceSheet::drawPartIcon (juce::Graphics& g, juce::Rectangle<float> rect, const juce::String& name, juce::Colour colour)
{
    const auto& table = iconTable();
    const auto found = table.find (name);
    if (found == table.end())
        return;
    const float s = std::min (rect.getWidth(), rect.getHeight()) / 2;
    if (s <= 0.0f)
        return;
    // Maps the table's half size of 50 onto half the shorter side. A box of 46 is 34.96 after the
    // inset in paint, so s is 17.48 and the scale about 0.35.
    const float scale = s / 50.0f;
    const auto placed = juce::AffineTransform::scale (scale).translated (rect.getCentreX() - 50.0f * scale, rect.getCentreY() - 50.0f * scale);
    // The width is in target units, because the transform is applied to the path before stroking.
    // The minimum of 1 keeps small icons visible.
    const juce::PathStrokeType stroke (std::max (1.0f, 0.11f * s), juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (colour);
    for (const auto& path : found->second)
        g.strokePath (path, stroke, placed);
}

void DeviceSheet::drawPicture (juce::Graphics& g, juce::Rectangle<float> rect)
{
    const auto& photo = content.photo;
    if (! photo.isValid() || rect.getWidth() < 4.0f || rect.getHeight() < 4.0f)
        return;
    // The smaller ratio keeps the whole photo inside rect, and the leftover space is split evenly
    // on both sides. Small photos are enlarged.
    const float scale = std::min (rect.getWidth() / (float) photo.getWidth(), rect.getHeight() / (float) photo.getHeight());
    const float dw = (float) photo.getWidth() * scale, dh = (float) photo.getHeight() * scale;
    const float x = rect.getX() + (rect.getWidth() - dw) / 2, y = rect.getY() + (rect.getHeight() - dh) / 2;
    // Sizes the copy in physical pixels: a photo drawn 300 wide on a display of scale 2 needs 600.
    const float q = juce::jlimit (1.0f, 4.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int tw = std::max (1, juce::roundToInt (dw * q)), th = std::max (1, juce::roundToInt (dh * q));

    const juce::Image* drawn = &photo;
    // A copy is made just for shrinking. A photo no wider than the target is drawn directly.
    if (tw < photo.getWidth())
    {
        // Rescaling is costly, so the copy is kept until the target size changes, through a resize
        // or another display scale, or setContent clears it.
        if (! scaledPhoto.isValid() || scaledPhoto.getWidth() != tw || scaledPhoto.getHeight() != th)
            scaledPhoto = photo.rescaled (tw, th, juce::Graphics::highResamplingQuality);
        drawn = &scaledPhoto;
    }
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // Scales from the pixels of whichever image was chosen back to dw x dh, so both cover the same
    // place.
    g.drawImageTransformed (*drawn, juce::AffineTransform::scale (dw / (float) drawn->getWidth(), dh / (float) drawn->getHeight())
                                        .translated (x, y));
}

void DeviceSheet::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (background);
    g.fillRoundedRectangle (bounds, 9.0f);
    {
        // The clip to the rounded shape ends with this block, so the frame below is drawn without
        // it.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path clip;
        clip.addRoundedRectangle (bounds, 9.0f);
        g.reduceClipRegion (clip);

        const juce::Rectangle<float> plot { plotInset, plotInset, std::max (bounds.getWidth() - 12.0f, 0.0f),
                                            std::max (bounds.getHeight() - 12.0f, 0.0f) };
        const auto page = layout (content, mode, plot);
        if (! page.photo.isEmpty())
            drawPicture (g, page.photo);
        for (const auto& icon : page.icons)
        {
            // Takes 12% off each side, which keeps the leads that overrun the icon's square inside
            // its box.
            const float inset = 0.12f * icon.box.getHeight();
            drawPartIcon (g, icon.box.reduced (inset), iconName (icon.kind), iconColour (icon.kind));
        }
        drawLines (g, page.text, page.lines);
    }
    g.setColour (frameColour);
    // The half pixel offset puts the one pixel line wholly inside the bounds.
    g.drawRoundedRectangle ({ 0.5f, 0.5f, std::max (bounds.getWidth() - 1.0f, 0.0f), std::max (bounds.getHeight() - 1.0f, 0.0f) },
                            9.0f, 1.0f);
}
} // namespace tonewell
