/*
 * Routes an interface's inputs to the rig's two channels and offers them as a grid of clickable,
 * metered cells. A click goes from InputList to Picker, which passes the new choice to Router
 * through atomics and stores it as text under the device's name; route() then fades towards it.
 * Levels travel the other way: route() raises a peak per input and takePeakDb() empties it, so two
 * readers of one input would take peaks from each other.
 */
#include "editor/InputPicker.h"

#include "constants/Palette.h"
#include "editor/UiText.h"

#include <algorithm>
#include <cmath>

namespace tonewell::standaloneInputs
{
namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
Picker* currentPicker = nullptr;

int bits (uint64_t mask) noexcept
{
    // mask & (mask - 1) clears the lowest set bit, so the loop runs once per chosen input: 101
    // becomes 100, then 0, which counts 2.
    int n = 0;
    for (; mask != 0; mask &= mask - 1)
        ++n;
    return n;
}
} // namespace

std::optional<Choice> parseChoice (const juce::String& text, int inputs)
{
    const bool stereo = text.containsChar ('/');
    if (stereo && text.containsChar ('+'))
        return std::nullopt;
    const auto parts = juce::StringArray::fromTokens (text, stereo ? "/" : "+", {});
    // The mask starts empty, not at the struct's default of 1, or input 1 would join each choice
    // and be refused as a repeat when named.
    Choice c { 0, stereo };
    for (const auto& part : parts)
    {
        // Digits only, so signs and spaces are refused, and at most three of them, which keeps the
        // number far from overflow.
        if (part.isEmpty() || ! part.containsOnly ("0123456789") || part.length() > 3)
            return std::nullopt;
        const int n = part.getIntValue();
        // The range test comes first so that the shift stays within 0 to 63. "1+2" builds 1 | 2 =
        // 3; in "2+2" the second part finds its bit already set and is refused.
        if (n < 1 || n > std::min (inputs, maxInputs) || (c.mask & (uint64_t (1) << (n - 1))) != 0)
            return std::nullopt;
        c.mask |= uint64_t (1) << (n - 1);
    }
    if (c.mask == 0 || (stereo && parts.size() != 2))
        return std::nullopt;
    return c;
}

juce::String formatChoice (const Choice& choice)
{
    // Inputs are written in ascending order whatever order was parsed, since a mask keeps none:
    // "2/1" comes back as "1/2".
    juce::StringArray parts;
    for (int i = 0; i < maxInputs; ++i)
        if ((choice.mask & (uint64_t (1) << i)) != 0)
            parts.add (juce::String (i + 1));
    return parts.joinIntoString (choice.stereo ? "/" : "+");
}

juce::String choiceLabel (const Choice& choice)
{
    return "IN " + formatChoice (choice);
}

juce::String memoryKey (const juce::String& deviceName)
{
    return "inputOf " + deviceName;
}

Choice recall (const juce::PropertySet& settings, const juce::String& deviceName, int inputs)
{
    // A stored text that no longer fits, such as "5" on an interface with two inputs, also ends in
    // the default choice.
    if (auto c = parseChoice (settings.getValue (memoryKey (deviceName)), inputs))
        return *c;
    return {};
}

void remember (juce::PropertySet& settings, const juce::String& deviceName, const Choice& choice)
{
    settings.setValue (memoryKey (deviceName), formatChoice (choice));
}

//==============================================================================
void Router::prepare (double sampleRate, int inputs)
{
    count = std::clamp (inputs, 0, maxInputs);
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    // Gain change per sample: 0.02 x 48000 = 960 samples for a full fade, so 1/960. The lower
    // bound of one sample keeps the step from exceeding 1.
    step = 1.0f / float (std::max (1.0, 0.02 * rate));
    // Prepared settled on the choice: the first block has no fade.
    const auto mask = wantedMask.load (relaxed);
    for (int i = 0; i < maxInputs; ++i)
    {
        gains[(size_t) i] = (mask & (uint64_t (1) << i)) != 0 ? 1.0f : 0.0f;
        peaks[(size_t) i].store (0.0f, relaxed);
    }
}

void Router::setChoice (const Choice& c) noexcept
{
    wantedStereo.store (c.stereo, relaxed);
    wantedMask.store (c.mask, relaxed);
}

Choice Router::choice() const noexcept
{
    return { wantedMask.load (relaxed), wantedStereo.load (relaxed) };
}

void Router::route (const float* const* inputs, int inputCount, float* l, float* r, int n) noexcept
{
    // The inputs are added into l and r, so both start at zero. They must not share memory with
    // the inputs, which are read after this.
    std::fill (l, l + n, 0.0f);
    std::fill (r, r + n, 0.0f);
    const uint64_t mask = wantedMask.load (relaxed);
    // Stereo takes effect only with exactly two chosen inputs; with any other number the inputs
    // are summed into l and copied to r.
    const bool stereo = wantedStereo.load (relaxed) && bits (mask) == 2;
    const int used = std::min ({ inputCount, count, maxInputs });
    int seen = 0;

    for (int i = 0; i < used; ++i)
    {
        const float* x = inputs[i];
        auto& gain = gains[(size_t) i];
        const bool on = (mask & (uint64_t (1) << i)) != 0;
        if (x == nullptr)
            continue;

        // Metered before the gain and for unchosen inputs too, so the list shows where a signal is
        // before it is picked.
        float peak = peaks[(size_t) i].load (relaxed);
        for (int s = 0; s < n; ++s)
            peak = std::max (peak, std::abs (x[s]));
        peaks[(size_t) i].store (peak, relaxed);

        const float target = on ? 1.0f : 0.0f;
        // An input that was just dropped still has gain left and is mixed until its fade ends;
        // after that it costs nothing more than its metering.
        if (gain == 0.0f && target == 0.0f)
            continue;
        // A stereo pair: the lower input goes left, the other right.
        float* into = stereo && on && seen++ > 0 ? r : l;
        for (int s = 0; s < n; ++s)
        {
            // The min and max make the gain land exactly on 1 or 0, which the comparison with 0.0f
            // above relies on.
            gain = target > gain ? std::min (target, gain + step) : std::max (target, gain - step);
            into[s] += gain * x[s];
        }
    }
    if (! stereo)
        std::copy (l, l + n, r);
}

float Router::takePeakDb (int input) noexcept
{
    if (input < 0 || input >= maxInputs)
        return -100.0f;
    // Reading and clearing are one atomic step, so a peak stored by the audio thread cannot slip
    // in between and be lost.
    const float peak = peaks[(size_t) input].exchange (0.0f, relaxed);
    // The threshold 1.0e-5 is itself -100 dB and keeps zero away from the logarithm. A peak of 0.5
    // gives about -6 dB.
    return peak > 1.0e-5f ? 20.0f * std::log10 (peak) : -100.0f;
}

//==============================================================================
Picker::Picker (juce::PropertySet* s) : settings (s)
{
    currentPicker = this;
}

Picker::~Picker()
{
    // If a newer picker has registered itself since, it stays the current one.
    if (currentPicker == this)
        currentPicker = nullptr;
}

Picker* Picker::current() noexcept
{
    return currentPicker;
}

void Picker::deviceStarted (const juce::String& name, const juce::StringArray& names, double sampleRate)
{
    deviceName = name;
    inputNames = names;
    // The choice must be set before prepare(), which puts the gains straight onto whatever choice
    // is stored.
    router.setChoice (settings != nullptr ? recall (*settings, name, names.size()) : Choice {});
    router.prepare (sampleRate, names.size());
}

void Picker::deviceStopped()
{
    // With no names left, click() refuses every input and the list draws no cells; the device name
    // and the router's choice remain.
    inputNames.clear();
}

void Picker::choose (const Choice& c)
{
    router.setChoice (c);
    if (settings != nullptr && deviceName.isNotEmpty())
        remember (*settings, deviceName, c);
}

void Picker::click (int input, bool shift)
{
    if (input < 0 || input >= std::min (inputNames.size(), maxInputs))
        return;
    const uint64_t bit = uint64_t (1) << input;
    auto c = router.choice();
    // A plain click replaces the choice and ends stereo. From mask 01, a shift-click on the second
    // input gives 11 and another gives 01 again; a shift-click on the sole input changes nothing,
    // so clicks never empty the mask.
    if (! shift)
        c = { bit, false };
    else if ((c.mask & bit) == 0)
        c.mask |= bit;
    else if (c.mask != bit) // the last input stays
        c.mask &= ~bit;
    choose (c);
}

//==============================================================================
InputList::InputList (Picker& p) : juce::PopupMenu::CustomComponent (false), picker (p)
{
    levels.assign ((size_t) picker.inputNames.size(), -100.0f);
    startTimerHz (30);
}

InputList::~InputList()
{
    stopTimer();
}

int InputList::columns() const noexcept
{
    const int n = picker.inputNames.size();
    // A nearly square grid: 8 inputs have a root of 2.83 and get 3 columns. The small subtraction
    // stops a root that lands just above a whole number from adding a column.
    return std::max (1, (int) std::ceil (std::sqrt ((double) n) - 1.0e-9));
}

void InputList::getIdealSize (int& w, int& h)
{
    const int n = picker.inputNames.size();
    const int cols = columns();
    // Rounds up so that a part-filled last row counts: 8 inputs in 3 columns give (8 + 2) / 3 = 3
    // rows.
    const int rows = (n + cols - 1) / cols;
    w = cols * cellW + 2 * left;
    h = std::max (1, rows) * cellH + 2 * top;
}

int InputList::inputAt (juce::Point<int> p) const noexcept
{
    const int cols = columns();
    const int col = (p.x - left) / cellW, row = (p.y - top) / cellH;
    // Integer division rounds towards zero, so a point just inside the left or top margin would
    // otherwise count as column or row 0.
    if (p.x < left || p.y < top || col >= cols)
        return -1;
    const int index = row * cols + col;
    return index < picker.inputNames.size() ? index : -1;
}

void InputList::timerCallback()
{
    refresh();
}

void InputList::refresh()
{
    // The device can stop or change while the list is open, so the levels follow the current
    // number of names.
    levels.resize ((size_t) picker.inputNames.size(), -100.0f);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = std::max (picker.router.takePeakDb ((int) i), levels[i] - 1.5f); // falls 45 dB a second
    repaint();
}

void InputList::paint (juce::Graphics& g)
{
    g.fillAll (theme::panel);
    const auto chosen = picker.router.choice();
    const int cols = columns();
    const auto font = ui::font (12.0f);
    for (int i = 0; i < picker.inputNames.size(); ++i)
    {
        const float x = float (left + (i % cols) * cellW), y = float (top + (i / cols) * cellH);
        const bool on = (chosen.mask & (uint64_t (1) << i)) != 0;
        if (on)
        {
            g.setColour (theme::violet.withAlpha ((juce::uint8) 0x40));
            g.fillRoundedRectangle (x + 2.0f, y + 2.0f, float (cellW - 4), float (cellH - 4), 4.0f);
        }
        g.setColour (on ? theme::tx : theme::txDim);
        ui::drawText (g, juce::String (i + 1), font, juce::Justification::centredLeft, { x + 10.0f, y, 44.0f, float (cellH) }, 0.05f);

        const float level = i < (int) levels.size() ? levels[(size_t) i] : -100.0f;
        // Maps -60 to 0 dB onto 0 to 1: -15 dB fills 0.75 of the bar.
        const float fill = std::clamp ((level + 60.0f) / 60.0f, 0.0f, 1.0f);
        // In stereo the bar ends at x + 120 instead of x + 144, which leaves room for the L or R
        // at x + 126.
        const juce::Rectangle<float> meter (x + 58.0f, y + 11.0f, on && chosen.stereo ? 62.0f : 86.0f, 6.0f);
        g.setColour (theme::violet.withAlpha ((juce::uint8) 0x29));
        g.fillRoundedRectangle (meter, 3.0f);
        if (level > -60.0f)
        {
            g.setColour (level >= -3.0f ? theme::orange : theme::inTune);
            // At least as wide as it is high, so a faint level still shows as a round dot.
            g.fillRoundedRectangle (meter.withWidth (std::max (6.0f, fill * meter.getWidth())), 3.0f);
        }
        if (on && chosen.stereo)
        {
            // Left is the chosen input with no chosen input below it, as in route(). With mask
            // 1010, input 1 finds nothing lower and is L; input 3 finds input 1 and is R.
            const bool isLeft = (chosen.mask & ((uint64_t (1) << i) - 1)) == 0;
            g.setColour (theme::lilac);
            ui::drawText (g, isLeft ? "L" : "R", font, juce::Justification::centred, { x + 126.0f, y, 18.0f, float (cellH) }, 0.0f);
        }
    }
}

void InputList::mouseUp (const juce::MouseEvent& e)
{
    const int input = inputAt (e.getPosition());
    if (input >= 0)
    {
        // The list was constructed as an item that does not trigger by itself, so a click lands
        // here and the menu stays open for more picks.
        picker.click (input, e.mods.isShiftDown());
        if (onChosen)
            onChosen();
    }
    repaint();
}
} // namespace tonewell::standaloneInputs
