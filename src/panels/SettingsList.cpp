/*
 * Draws rows of settings and turns clicks into calls of the rows' setters, keeping no value of its
 * own except `shown`, the last value read per row. `shown` runs parallel to `rows` and is resized
 * with it in setRows. The timer compares fresh readings with `shown` to find what to repaint.
 * Geometry comes from the row index times the row height, and the list fixes its own height from
 * the row count, whatever height a parent gives it.
 */
#include "panels/SettingsList.h"

#include "editor/UiText.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
const juce::Colour accent { 0xff9778ffu };
const juce::Colour lilac { 0xffb9a6ffu };
const juce::Colour rowHover { 0xff15151fu };
const juce::Colour well { 0xff17171du };
const juce::Colour titleColour { 0xffece9f6u };
const juce::Colour helpColour { 0xffa6a2bdu };

constexpr int pillHeight = 22;
constexpr int pillRightInset = 7;
constexpr int switchWidth = 34;
constexpr int switchHeight = 18;
constexpr int knobSize = 12;

juce::Font listFont()
{
    // Used for measuring as well as drawing, so the segment widths fit the labels.
    return juce::Font (13.0f);
}

// Selects the byte overload of withAlpha; a plain int would be ambiguous between that one and the
// float one.
juce::uint8 alpha (int a)
{
    return static_cast<juce::uint8> (a);
}
} // namespace

SettingsList::SettingsList()
{
    startTimer (100);
}

SettingsList::~SettingsList()
{
    // Stops the polling before the rows it reads are destroyed.
    stopTimer();
}

// Destroys the previous row functions, so a row function must not call this while it runs. An
// empty vector gives a list of height 0.
void SettingsList::setRows (std::vector<Row> newRows)
{
    rows = std::move (newRows);
    shown.assign (rows.size(), 0);
    for (size_t i = 0; i < rows.size(); ++i)
        shown[i] = readValue (static_cast<int> (i));
    if (hovered >= static_cast<int> (rows.size()))
        hovered = -1;
    setSize (getWidth(), rowHeight * static_cast<int> (rows.size()));
    repaint();
}

// Packs both row kinds into one byte for comparing. A choice getter that returns -1 becomes 255,
// the same as a missing getter; no segment has that index, so none lights up. A switch without a
// getter reads as off.
std::uint8_t SettingsList::readValue (int index) const
{
    const auto& row = rows[static_cast<size_t> (index)];
    if (row.isChoice())
        return row.getChoice ? static_cast<std::uint8_t> (row.getChoice()) : std::uint8_t { 255 };
    return row.getFlag && row.getFlag() ? 1 : 0;
}

int SettingsList::choiceWidth (const juce::StringArray& choices, int count)
{
    float widest = 0.0f;
    for (int i = 0; i < std::min (count, choices.size()); ++i)
        widest = std::max (widest, ui::textWidth (choices[i], listFont(), 0.0f));
    return static_cast<int> (std::ceil (widest)) + 12;
}

int SettingsList::pillWidth (const Row& row) const
{
    const int n = row.choices.size();
    // All segments share the widest label's width. Three choices of 53 need 159, so the minimum of
    // 168 applies and each segment gets 56.
    return std::max (n * choiceWidth (row.choices, n), minimumPillWidth);
}

juce::Rectangle<int> SettingsList::pillBounds (int index) const
{
    if (index < 0 || index >= static_cast<int> (rows.size()) || ! rows[static_cast<size_t> (index)].isChoice())
        return {};
    const int top = rowHeight * index;
    const int h = std::min (rowHeight, getHeight() - top);
    const int pw = pillWidth (rows[static_cast<size_t> (index)]);
    // Centred in the row: for row 2 the top is 80 and the pill starts at 80 + (40 - 22) / 2 = 89.
    return { getWidth() - pillRightInset - pw, top + (h - pillHeight) / 2, pw, pillHeight };
}

juce::Rectangle<int> SettingsList::switchBounds (int index) const
{
    if (index < 0 || index >= static_cast<int> (rows.size()) || rows[static_cast<size_t> (index)].isChoice())
        return {};
    const int top = rowHeight * index;
    const int h = std::min (rowHeight, getHeight() - top);
    // 41 is the switch width plus the 7-pixel inset of the pills, so both kinds end at the same x.
    return { getWidth() - 41, top + (h - switchHeight) / 2, switchWidth, switchHeight };
}

void SettingsList::resized()
{
    const int height = rowHeight * static_cast<int> (rows.size());
    // setSize calls resized again; the second call finds the height right, which ends the
    // recursion.
    if (getHeight() != height)
        setSize (getWidth(), height);
}

void SettingsList::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const auto font = listFont();
    g.setFont (font);
    for (int i = 0; i < static_cast<int> (rows.size()); ++i)
    {
        const auto& row = rows[static_cast<size_t> (i)];
        const int top = rowHeight * i;
        const int h = std::min (rowHeight, getHeight() - top);
        if (h <= 0)
            break;
        const auto value = readValue (i);
        shown[static_cast<size_t> (i)] = value;

        if (i == hovered)
        {
            g.setColour (rowHover);
            g.fillRoundedRectangle (2.0f, static_cast<float> (top + 1), static_cast<float> (w - 4), static_cast<float> (h - 2), 5.0f);
        }

        int reserve = 48;
        if (row.isChoice())
        {
            const auto pill = pillBounds (i).toFloat();
            // Keeps the text clear of the pill. In a 400-pixel list with a 168-pixel pill the text
            // covers 12 to 199 and the pill starts at 225.
            reserve = pillBounds (i).getWidth() + 21;
            g.setColour (well);
            g.fillRoundedRectangle (pill, 11.0f);
            const int n = row.choices.size();
            const float segment = pill.getWidth() / static_cast<float> (n);
            for (int c = 0; c < n; ++c)
            {
                const juce::Rectangle<float> cell (pill.getX() + segment * static_cast<float> (c), pill.getY(), segment, pill.getHeight());
                const bool selected = value == c;
                if (selected)
                {
                    g.setColour (accent.withAlpha (alpha (0xd9)));
                    g.fillRoundedRectangle (cell.reduced (2.0f), 9.0f);
                }
                g.setColour (selected ? juce::Colours::white : helpColour);
                g.drawText (row.choices[c], cell, juce::Justification::centred, true);
            }
            g.setColour (accent.withAlpha (alpha (0x3d)));
            g.drawRoundedRectangle (pill.reduced (0.5f), 11.0f, 1.0f);
        }
        else
        {
            const auto track = switchBounds (i).toFloat();
            const bool on = value != 0;
            g.setColour (on ? accent.withAlpha (alpha (0xd9)) : well);
            g.fillRoundedRectangle (track, 9.0f);
            g.setColour (on ? lilac : accent.withAlpha (alpha (0x3d)));
            g.drawRoundedRectangle (track.reduced (0.5f), 9.0f, 1.0f);
            g.setColour (on ? juce::Colours::white : helpColour);
            // The 12-pixel knob keeps 3 pixels to either end of the 34-pixel track: 3 when off, 34
            // - 12 - 3 = 19 when on.
            g.fillEllipse (track.getX() + (on ? 19.0f : 3.0f), track.getY() + 3.0f, static_cast<float> (knobSize), static_cast<float> (knobSize));
        }

        auto text = juce::Rectangle<int> (12, top + 4, std::max (w - std::min (w, reserve) - 24, 0), std::max (h - 8, 0));
        if (row.showDot)
        {
            const auto slot = text.removeFromLeft (std::min (text.getWidth(), 14)).toFloat();
            g.setColour (juce::Colour (row.dotColour));
            g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (slot.getCentre()));
        }
        if (row.help.isNotEmpty())
        {
            const auto titleArea = text.removeFromTop (text.getHeight() / 2);
            g.setColour (titleColour);
            g.drawText (row.title, titleArea, juce::Justification::centredLeft, true);
            g.setColour (helpColour);
            g.drawText (row.help, text, juce::Justification::centredLeft, true);
        }
        else
        {
            g.setColour (titleColour);
            g.drawText (row.title, text, juce::Justification::centredLeft, true);
        }
    }
}

int SettingsList::rowAt (int y) const
{
    if (y < -39)
        return -1;
    // y 85 falls in row 2; with two rows that is below the last one and gives -1.
    const int row = y / rowHeight;
    return row >= 0 && row < static_cast<int> (rows.size()) ? row : -1;
}

void SettingsList::mouseMove (const juce::MouseEvent& e)
{
    const int row = rowAt (e.y);
    if (row != hovered)
    {
        hovered = row;
        repaint();
    }
}

void SettingsList::mouseExit (const juce::MouseEvent&)
{
    hovered = -1;
    repaint();
}

void SettingsList::mouseDown (const juce::MouseEvent& e)
{
    const int index = rowAt (e.y);
    if (index < 0)
        return;
    const auto& row = rows[static_cast<size_t> (index)];
    if (! row.isChoice())
    {
        // The whole row toggles, not just the switch. Without a getter there is no state to
        // invert, so the setter receives true.
        if (row.setFlag)
            row.setFlag (row.getFlag ? ! row.getFlag() : true);
        repaint();
        return;
    }

    const auto pill = pillBounds (index);
    const int top = rowHeight * index;
    // The same area as pillBounds: 22 pixels high from 9 below the row's top, ending at the right
    // inset. Clicks on the title or help of a choice row do nothing.
    const bool inside = e.x >= pill.getX() && e.x < getWidth() - pillRightInset && e.y >= top + 9 && e.y < top + 31;
    if (! inside)
        return;
    if (row.setChoice)
    {
        const int n = row.choices.size();
        // Maps the position to a segment: 90 pixels into a 168-pixel pill with two choices gives
        // 90 * 2 / 168 = 1. The pill is at least 168 wide, so the divisor is not zero.
        const int chosen = (e.x - pill.getX()) * n / pill.getWidth();
        row.setChoice (juce::jlimit (0, n - 1, chosen));
    }
    repaint();
}

void SettingsList::timerCallback()
{
    const bool showing = isShowing();
    if (! showing)
    {
        // While hidden the getters are not called; clearing the mark makes the next visible tick
        // read everything again.
        wasShowing = false;
        return;
    }
    if (! wasShowing)
    {
        wasShowing = true;
        // Values may have moved while the list was hidden, so all are taken over at once and the
        // whole list is repainted.
        for (size_t i = 0; i < rows.size(); ++i)
            shown[i] = readValue (static_cast<int> (i));
        repaint();
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto value = readValue (static_cast<int> (i));
        if (value != shown[i])
        {
            shown[i] = value;
            repaint (0, rowHeight * static_cast<int> (i), getWidth(), rowHeight);
        }
    }
}
} // namespace tonewell
