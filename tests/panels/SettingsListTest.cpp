// The option list of the setup pages: geometry, clicks and polling.
#include "ChromeTestSupport.h"

#include "panels/SettingsList.h"

#include <gtest/gtest.h>

#include <vector>

namespace tonewell
{
namespace
{
SettingsList::Row choiceRow (juce::StringArray choices, int& value)
{
    SettingsList::Row row;
    row.title = "LEVEL";
    row.help = "help";
    row.choices = std::move (choices);
    row.getChoice = [&value] { return value; };
    row.setChoice = [&value] (int v) { value = v; };
    return row;
}

SettingsList::Row switchRow (bool& flag)
{
    SettingsList::Row row;
    row.title = "SWITCH";
    row.getFlag = [&flag] { return flag; };
    row.setFlag = [&flag] (bool on) { flag = on; };
    return row;
}

// Records every area the component asks to have repainted. The window's own exposures from
// the X server paint through the peer and never pass here, however late they come.
class RepaintLog final : public juce::CachedComponentImage
{
public:
    explicit RepaintLog (juce::Component& c) : component (c) {}
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.push_back (component.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}

    std::vector<juce::Rectangle<int>> areas;

private:
    juce::Component& component;
};
} // namespace

TEST (SettingsList, HeightFollowsTheRows)
{
    SettingsList list;
    list.setSize (400, 77);
    list.setRows ({});
    EXPECT_EQ (list.getHeight(), 0);
    EXPECT_EQ (test::strongestPixel (test::paintedImage (list), { 0, 0, 1, 1 }).getAlpha(), 0);

    bool a = false, b = true;
    int c = 1;
    list.setRows ({ switchRow (a), switchRow (b), choiceRow ({ "A", "B" }, c) });
    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (0, 0, 400, 120));
    list.setSize (300, 10);
    EXPECT_EQ (list.getHeight(), 120) << "the rows decide the height";
    EXPECT_EQ (list.switchBounds (1), juce::Rectangle<int> (300 - 41, 40 + 11, 34, 18));
}

// Three short labels: a 168-pixel pill, 7 pixels in from the right edge; a click maps to a
// segment only inside the pill.
TEST (SettingsList, ChoicePillMapsClicksToSegments)
{
    SettingsList list;
    list.setSize (400, 0);
    int value = 1;
    list.setRows ({ choiceRow ({ "-80", "-70", "-60" }, value) });
    const auto pill = list.pillBounds (0);
    ASSERT_LT (3 * SettingsList::choiceWidth ({ "-80", "-70", "-60" }, 3), 168);
    EXPECT_EQ (pill, juce::Rectangle<int> (400 - 7 - 168, 9, 168, 22));

    struct Click
    {
        float x, y;
        int expected;
    };
    const Click clicks[] = {
        { static_cast<float> (pill.getX()), 20.0f, 0 }, // left edge
        { 400.0f - 8.0f, 20.0f, 2 },                      // one pixel left of W - 7
        { 400.0f - 7.0f, 20.0f, -5 },                     // right of the pill: nothing
        { static_cast<float> (pill.getX() - 1), 20.0f, -5 },
        { 300.0f, 8.0f, -5 },                             // above the pill
        { 300.0f, 31.0f, -5 },                            // below it
        { 300.0f, 30.0f, 1 },
    };
    for (const auto& click : clicks)
    {
        value = -5;
        list.mouseDown (test::mouseAt (list, { click.x, click.y }));
        EXPECT_EQ (value, click.expected) << click.x << ", " << click.y;
    }

    // Long labels widen the pill beyond its least width.
    list.setRows ({ choiceRow ({ "HALF DOWN", "WHOLE DOWN", "STANDARD", "DROP D" }, value) });
    EXPECT_EQ (list.pillBounds (0).getWidth(), 4 * SettingsList::choiceWidth ({ "HALF DOWN", "WHOLE DOWN", "STANDARD", "DROP D" }, 4));
}

TEST (SettingsList, SelectedSegmentShowsOnlyForAValueInTheList)
{
    SettingsList list;
    list.setSize (400, 0);
    int value = 0;
    list.setRows ({ choiceRow ({ "PRE", "POST" }, value) });
    const auto pill = list.pillBounds (0);
    const auto selected = juce::Colour (0xff17171du).overlaidWith (juce::Colour (0xd99778ffu));

    const juce::Point<int> probe (pill.getX() + 8, pill.getCentreY());
    const auto chosen = test::paintedImage (list).getPixelAt (probe.x, probe.y);
    EXPECT_TRUE (test::near (chosen, selected, 6)) << test::describe (chosen);
    value = -1;
    const auto none = test::paintedImage (list).getPixelAt (probe.x, probe.y);
    EXPECT_FALSE (test::near (none, selected, 20)) << "a stored value outside the list selects nothing: " << test::describe (none);
}

TEST (SettingsList, SwitchRowsReactAnywhereInTheRow)
{
    SettingsList list;
    list.setSize (400, 0);
    bool flag = false;
    int presses = 0;
    SettingsList::Row blind;
    blind.title = "NO GETTER";
    blind.setFlag = [&presses] (bool on) { presses += on ? 1 : 100; };
    list.setRows ({ switchRow (flag), blind });

    list.mouseDown (test::mouseAt (list, { 20.0f, 5.0f }));
    EXPECT_TRUE (flag);
    list.mouseDown (test::mouseAt (list, { 380.0f, 39.0f }));
    EXPECT_FALSE (flag);
    list.mouseDown (test::mouseAt (list, { 20.0f, 60.0f }));
    EXPECT_EQ (presses, 1) << "without a getter a click switches on";
    list.mouseDown (test::mouseAt (list, { 20.0f, 85.0f }));
    EXPECT_EQ (presses, 1) << "below the last row nothing happens";
}

// While on screen the list notices changes made elsewhere within one poll, and repaints
// only the rows that changed.
TEST (SettingsList, PollingRepaintsOnlyChangedRows)
{
    juce::Component window;
    window.setSize (400, 200);
    SettingsList list;
    list.setSize (400, 0);
    bool a = false, b = false;
    int c = 0;
    list.setRows ({ switchRow (a), switchRow (b), choiceRow ({ "X", "Y" }, c) });
    window.addAndMakeVisible (list);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (list.isShowing());
    auto* log = new RepaintLog (list);
    list.setCachedComponentImage (log); // the list owns it
    log->areas.clear();

    using Areas = std::vector<juce::Rectangle<int>>;
    list.timerCallback(); // comes on screen: a full read and repaint
    EXPECT_EQ (log->areas, Areas { list.getLocalBounds() });
    log->areas.clear();

    list.timerCallback();
    EXPECT_TRUE (log->areas.empty()) << "nothing changed, nothing painted";

    const juce::Rectangle<int> secondRow (0, 40, 400, 40), thirdRow (0, 80, 400, 40);
    for (int change = 0; change < 2; ++change)
    {
        b = ! b;
        list.timerCallback();
        EXPECT_EQ (log->areas, Areas { secondRow }) << "change " << change;
        log->areas.clear();
    }
    c = 1;
    a = true;
    list.timerCallback();
    EXPECT_EQ (log->areas, (Areas { list.getLocalBounds().removeFromTop (40), thirdRow }));
    window.removeFromDesktop();
}
} // namespace tonewell
