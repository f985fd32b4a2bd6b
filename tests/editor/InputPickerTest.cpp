// The standalone input picker: its routing, its remembered choices and its list.
#include "TreeHost.h"

#include "editor/ChoiceHeader.h"
#include "editor/InputMenu.h"
#include "editor/InputPicker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tonewell::standaloneInputs
{
namespace
{
// A choice is one input number, a sum such as 1+2 for a mono mix, or a pair such as 1/2 for
// stereo. Text with an input out of range, a repeated input, a third stereo side, both signs at
// once or an unfinished sum is refused.
TEST (InputChoice, ParseTable)
{
    struct Case
    {
        const char* text;
        int inputs;
        bool valid;
        // Bit n - 1 stands for input n, so "4+1" gives 8 + 1 = 9 and "3/1" gives 4 + 1 = 5. The
        // mask does not keep the typed order.
        uint64_t mask;
        bool stereo;
    };
    const Case cases[] = {
        { "1", 2, true, 1, false },      { "2", 2, true, 2, false },     { "3", 2, false, 0, false },
        { "0", 4, false, 0, false },     { "65", 64, false, 0, false },  { "1+2", 2, true, 3, false },
        { "2+2", 4, false, 0, false },   { "1/2", 2, true, 3, true },    { "1/2/3", 4, false, 0, false },
        { "1+2/3", 4, false, 0, false }, { "", 2, false, 0, false },     { "x", 2, false, 0, false },
        { "-1", 2, false, 0, false },    { "4+1", 4, true, 9, false },   { "3/1", 4, true, 5, true },
        { "1+", 2, false, 0, false },
    };
    for (const auto& c : cases)
    {
        const auto parsed = parseChoice (c.text, c.inputs);
        EXPECT_EQ (parsed.has_value(), c.valid) << c.text;
        // A failed parse leaves nothing to dereference, so the mask is compared just for text that
        // should parse and did.
        if (parsed && c.valid)
        {
            EXPECT_EQ (parsed->mask, c.mask) << c.text;
            EXPECT_EQ (parsed->stereo, c.stereo) << c.text;
        }
    }
    // The text is built from the mask in rising order, so a choice typed as 4+1 comes back as 1+4.
    EXPECT_EQ (formatChoice ({ 9, false }), "1+4");
    EXPECT_EQ (formatChoice ({ 5, true }), "1/3");
    EXPECT_EQ (choiceLabel ({ 2, false }), "IN 2");
}

// Input i carries a tone of 100 x (i + 1) Hz.
std::vector<std::vector<float>> tones (int inputs, int n)
{
    std::vector<std::vector<float>> x ((size_t) inputs, std::vector<float> ((size_t) n));
    // Every frequency is a multiple of 100 Hz and so fits whole cycles into 4800 samples, ten of
    // them for input 0. That lets amplitudeAt tell the inputs apart.
    for (int i = 0; i < inputs; ++i)
        for (int s = 0; s < n; ++s)
            x[(size_t) i][(size_t) s] = 0.25f * float (std::sin (2.0 * M_PI * 100.0 * (i + 1) * s / 48000.0));
    return x;
}

// Correlates the samples from index from onwards with a cosine and a sine at hz, so the tone's
// phase does not matter. The window averages one half and the correlation halves again, hence the
// factor 4: a 0.25 tone over 4800 samples sums to 300, and 4 x 300 / 4800 = 0.25. The index must
// lie below the size, as the rest of the length is the divisor.
double amplitudeAt (const std::vector<float>& x, int from, double hz)
{
    double re = 0.0, im = 0.0;
    const int n = (int) x.size() - from;
    for (int s = 0; s < n; ++s)
    {
        // The Hann window fades both ends of the stretch, which keeps a strong neighbouring tone
        // from leaking into this reading.
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * (s + 0.5) / n);
        re += w * x[(size_t) (from + s)] * std::cos (2.0 * M_PI * hz * (from + s) / 48000.0);
        im -= w * x[(size_t) (from + s)] * std::sin (2.0 * M_PI * hz * (from + s) / 48000.0);
    }
    return 4.0 * std::hypot (re, im) / n;
}

// Runs the router over 0.2 s in 480-sample blocks; returns the rig's two channels.
std::pair<std::vector<float>, std::vector<float>> run (Router& router, int inputs)
{
    // 9600 is 20 whole blocks of 480, so the last block ends exactly at the end of the buffers.
    const int n = 9600;
    const auto x = tones (inputs, n);
    std::vector<float> l ((size_t) n), r ((size_t) n);
    for (int at = 0; at < n; at += 480)
    {
        // The channel pointers are rebuilt for each block because they step through x together
        // with the output position.
        std::vector<const float*> in;
        for (auto& ch : x)
            in.push_back (ch.data() + at);
        router.route (in.data(), inputs, l.data() + at, r.data() + at, 480);
    }
    return { l, r };
}

TEST (InputRouting, ChosenInputsReachTheRigAndOthersDoNot)
{
    struct Case
    {
        Choice choice;
        std::vector<int> left, right; // inputs heard on each rig channel
    };
    // A mono choice sends each chosen input to both channels at full level, so a mix is a plain
    // sum. A stereo choice sends the lower input left and the higher one right: 0b1010 puts input
    // index 1 left and 3 right.
    const Case cases[] = {
        { { 0b0100, false }, { 2 }, { 2 } },
        { { 0b0011, false }, { 0, 1 }, { 0, 1 } },
        { { 0b1010, true }, { 1 }, { 3 } },
    };
    for (const auto& c : cases)
    {
        Router router;
        router.setChoice (c.choice);
        router.prepare (48000.0, 4);
        const auto [l, r] = run (router, 4);
        for (int i = 0; i < 4; ++i)
        {
            const double hz = 100.0 * (i + 1);
            const bool inLeft = std::find (c.left.begin(), c.left.end(), i) != c.left.end();
            const bool inRight = std::find (c.right.begin(), c.right.end(), i) != c.right.end();
            // Reading starts at sample 4800, 0.1 s in, so what the router does in its first
            // moments has no part in the result.
            EXPECT_NEAR (amplitudeAt (l, 4800, hz), inLeft ? 0.25 : 0.0, 0.01) << formatChoice (c.choice) << " input " << i + 1;
            EXPECT_NEAR (amplitudeAt (r, 4800, hz), inRight ? 0.25 : 0.0, 0.01) << formatChoice (c.choice) << " input " << i + 1;
        }
    }
}

TEST (InputRouting, SwitchingFadesOverTwentyMilliseconds)
{
    Router router;
    router.setChoice ({ 1, false });
    // The choice made before prepare is in force from the start; the one made after it has to fade
    // in.
    router.prepare (48000.0, 2);
    // Input 1 is silent and input 2 is a constant 1, so each output sample is the gain of input 2
    // itself.
    std::vector<float> ones (480, 1.0f), zeros (480, 0.0f), l (480), r (480);
    const float* in[] = { zeros.data(), ones.data() };
    router.setChoice ({ 2, false });
    router.route (in, 2, l.data(), r.data(), 480);
    // Twenty milliseconds are 960 samples at 48 kHz, so the gain rises by 1/960 a sample: half way
    // after the first block of 480 and full after the second.
    EXPECT_NEAR (l[0], 1.0f / 960.0f, 1e-6f);
    EXPECT_NEAR (l[479], 0.5f, 1e-3f);
    router.route (in, 2, l.data(), r.data(), 480);
    EXPECT_NEAR (l[479], 1.0f, 1e-4f);
    // Reading a peak also clears it, so the second call finds the -100 dB floor instead of the
    // peak near 0 dB.
    EXPECT_GT (router.takePeakDb (1), -0.1f);
    EXPECT_FLOAT_EQ (router.takePeakDb (1), -100.0f); // taken
}

TEST (InputMemory, RememberedPerInterface)
{
    juce::PropertySet settings;
    EXPECT_EQ (recall (settings, "Card A", 2), Choice {}); // first sight: input 1
    remember (settings, "Card A", { 2, false });
    remember (settings, "Card B", { 0b1100, true });
    EXPECT_EQ (settings.getValue ("inputOf Card A"), "2");
    EXPECT_EQ (settings.getValue ("inputOf Card B"), "3/4");
    EXPECT_EQ (recall (settings, "Card A", 2), (Choice { 2, false }));
    EXPECT_EQ (recall (settings, "Card B", 4), (Choice { 0b1100, true }));
    // The stored text "3/4" does not fit two inputs, so recall falls back to the default instead
    // of keeping part of the pair.
    EXPECT_EQ (recall (settings, "Card B", 2), Choice {}); // the interface lost inputs

    Picker picker (&settings);
    EXPECT_EQ (Picker::current(), &picker);
    // Starting a device looks up its name in the settings and hands the remembered choice to the
    // router.
    picker.deviceStarted ("Card B", { "in 1", "in 2", "in 3", "in 4" }, 48000.0);
    EXPECT_EQ (picker.router.choice(), (Choice { 0b1100, true }));
    // A plain click replaces the whole choice with one input, which also ends stereo.
    picker.click (0, false);
    EXPECT_EQ (picker.router.choice(), (Choice { 1, false }));
    // With the second argument true a click toggles one input within a mono mix: 0b001 plus input
    // index 2 gives 0b101.
    picker.click (2, true);
    EXPECT_EQ (picker.router.choice(), (Choice { 0b101, false }));
    picker.click (0, true);
    // Taking out input index 2 would leave an empty mask, so the click is ignored and 0b100 stays.
    picker.click (2, true); // the last input stays
    EXPECT_EQ (picker.router.choice(), (Choice { 0b100, false }));
    picker.click (7, false); // no such input
    // Clicks are stored as they happen, under the name of the running device; the ignored click on
    // input index 7 left the text alone.
    EXPECT_EQ (settings.getValue ("inputOf Card B"), "3");
    picker.deviceStarted ("Card A", { "in 1", "in 2" }, 44100.0);
    EXPECT_EQ (picker.router.choice(), (Choice { 2, false }));
}

TEST (InputListView, CellsAndHits)
{
    // Without settings the picker still works; it just has nowhere to remember a choice.
    Picker picker (nullptr);
    juce::StringArray names;
    for (int i = 0; i < 9; ++i)
        names.add ("in " + juce::String (i + 1));
    picker.deviceStarted ("Card", names, 48000.0);
    InputList list (picker);
    int w = 0, h = 0;
    list.getIdealSize (w, h);
    // Nine inputs make a grid of three by three, numbered row by row: the cell in row 2, column 1
    // is 2 x 3 + 1 = 7. The margin belongs to no cell and gives -1.
    EXPECT_EQ (list.columns(), 3);
    EXPECT_EQ (w, 3 * InputList::cellW + 2 * InputList::left);
    EXPECT_EQ (h, 3 * InputList::cellH + 2 * InputList::top);
    EXPECT_EQ (list.inputAt ({ InputList::left + 1, InputList::top + 1 }), 0);
    EXPECT_EQ (list.inputAt ({ InputList::left + InputList::cellW + 5, InputList::top + 2 * InputList::cellH + 5 }), 7);
    EXPECT_EQ (list.inputAt ({ 2, 2 }), -1);
}

// The IN menu stays open while inputs are picked: its header names the input just picked.
TEST (InputMenuHeader, FollowsThePickInTheOpenMenu)
{
    Picker picker (nullptr);
    picker.deviceStarted ("Card", { "in 1", "in 2" }, 48000.0);
    inputmenu::State state;
    state.picker = &picker;
    const auto menu = inputmenu::build (state);

    ChoiceHeader* header = nullptr;
    InputList* list = nullptr;
    // The menu owns both components, so these pointers hold as long as menu does.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto* custom = it.getItem().customComponent.get();
        if (header == nullptr)
            header = dynamic_cast<ChoiceHeader*> (custom);
        if (list == nullptr)
            list = dynamic_cast<InputList*> (custom);
    }
    ASSERT_NE (header, nullptr);
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (header->text(), "IN  1");

    int w = 0, h = 0;
    list->getIdealSize (w, h);
    // No popup window lays the list out here, so it needs its size before a click can land on a
    // cell.
    list->setSize (w, h);
    header->setSize (w, 24);
    const juce::Point<float> secondInput ((float) (InputList::left + InputList::cellW * 3 / 2), (float) (InputList::top + InputList::cellH / 2));
    // Stops the test here if the point misses the second cell, since the checks after the click
    // would then mean nothing.
    ASSERT_EQ (list->inputAt (secondInput.toInt()), 1);
    list->mouseUp (test::mouseAt (*list, secondInput));
    EXPECT_EQ (header->text(), "IN  2");
    EXPECT_EQ (picker.router.choice(), (Choice { 0b10, false }));

    // Shift-click mixes the first one in; the header follows that too.
    list->mouseUp (test::mouseAt (*list, { (float) InputList::left + 4.0f, (float) InputList::top + 4.0f }, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (header->text(), "IN  1+2");
}
} // namespace
} // namespace tonewell::standaloneInputs
