// The table of units in the devices and trademarks panel: column strip, sections, rows,
// and the detail of the expanded row with the unit's photograph.
#include "panels/DisclaimerPanel.h"

#include "editor/UiText.h"

namespace tonewell
{
namespace
{
const juce::Colour bright { 0xffece9f6 };
const juce::Colour dim { 0xff6f6b86 };
const juce::Colour accent { 0xff9778ff };
const juce::Colour tableAccentLine { 0x3d9778ff };
const juce::Colour deep { 0xff050509 };

constexpr int stripHeight = 18;
constexpr int headingHeight = 18;
constexpr int rowHeight = 20;
// Fits paintDetail closely: less 12 for the margins and 20 for the padding, 148 is left for the
// photo and the facts.
constexpr int detailHeight = 180;

juce::Font plainFont() { return juce::Font (13.0f); }

const juce::String middleDot = juce::String::fromUTF8 (" \xc2\xb7 ");
} // namespace

// Keeps the order of the list, as in "1968, 1972". No years give an empty string, which the row
// and the facts both leave out.
juce::String DisclaimerPanel::Table::joinYears (const Device& d)
{
    juce::StringArray years;
    for (const int year : d.years)
        years.add (juce::String (year));
    return years.joinIntoString (", ");
}

// Shows an arrow from design to manufacture when the two differ, such as "UK → Japan". Equal
// places or a single known one give one name, and none gives an empty string.
juce::String DisclaimerPanel::Table::originOf (const Device& d)
{
    if (d.designedIn.isNotEmpty() && d.madeIn.isNotEmpty() && d.designedIn != d.madeIn)
        return d.designedIn + juce::String::fromUTF8 (" \xe2\x86\x92 ") + d.madeIn;
    return d.madeIn.isNotEmpty() ? d.madeIn : d.designedIn;
}

// Five fixed columns and a sixth that takes the rest, in the order of the titles and texts in
// paint. The 16 on the right is kept for the triangle. A row of 700 leaves 684, the fixed columns
// use 592, and the last gets 92, or 82 after its gap of 10. In a narrow row the later boxes shrink
// to nothing instead of turning negative.
std::array<juce::Rectangle<int>, 6> DisclaimerPanel::Table::columnBoxes (juce::Rectangle<int> row)
{
    static const int widths[] = { 120, 150, 96, 56, 170 };
    std::array<juce::Rectangle<int>, 6> boxes;
    auto rest = row.withTrimmedRight (std::min (16, row.getWidth()));
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const auto slot = i < 5 ? rest.removeFromLeft (std::min (widths[i], rest.getWidth())) : rest;
        boxes[i] = slot.withWidth (std::max (0, slot.getWidth() - 10));
    }
    return boxes;
}

std::vector<std::pair<juce::String, juce::String>> DisclaimerPanel::Table::factsOf (const Device& d)
{
    // The row shows the short form from originOf; the detail spells it out. An origin with neither
    // place stays empty and is filtered out below.
    juce::String origin;
    if (d.madeIn.isEmpty())
        origin = d.designedIn.isNotEmpty() ? "Designed in " + d.designedIn : juce::String();
    else if (d.designedIn.isEmpty() || d.designedIn == d.madeIn)
        origin = "Made in " + d.madeIn;
    else
        origin = "Designed in " + d.designedIn + middleDot + "made in " + d.madeIn;

    // Several channels can share a name, so each name is kept once, in order of first appearance.
    juce::StringArray channels;
    for (const auto& channel : d.channels)
        if (! channels.contains (channel.name))
            channels.add (channel.name);

    // Fixes the order of the facts. An empty value marks an unknown one and is dropped below, so
    // captures of 0 or less become an empty string and not "0".
    const std::pair<juce::String, juce::String> all[] = {
        { "Serial", d.serial },
        { "Recorded", joinYears (d) },
        { "Origin", origin },
        { "Captures", d.captures <= 0 ? juce::String() : juce::String (d.captures) + (d.captures == 1 ? " NAM capture" : " NAM captures") },
        { channels.size() == 1 ? "Channel" : "Channels", channels.joinIntoString (middleDot) },
        { "Controls", d.controls.joinIntoString (middleDot) },
        { "Captured by", d.modeledBy },
    };
    std::vector<std::pair<juce::String, juce::String>> facts;
    for (const auto& fact : all)
        if (fact.second.isNotEmpty())
            facts.push_back (fact);
    return facts;
}

// Rebuilds the row and heading boxes from the two lists and sets the height to match. It has to
// run after a change of the lists or of the expanded row, as hit testing and painting use the
// stored boxes.
void DisclaimerPanel::Table::relayout()
{
    rows.clear();
    headings.clear();
    detailArea = {};
    // Starts one below the strip, past the thin line that paint draws there.
    int y = stripHeight + 1;
    addSection (y, "SHIPPED WITH TONEWELL", shipped);
    addSection (y, "ADDED BY YOU", added);
    // With no rows y is still 19, so the height is 77 and the message paint puts at 29 to 69 has
    // room. Otherwise 8 is left below the last row.
    setSize (contentWidth, rows.empty() ? y + 58 : y + 8);
    repaint();
}

// Moves y past what it adds, so the next section follows on. An empty list adds neither heading
// nor space.
void DisclaimerPanel::Table::addSection (int& y, const juce::String& heading, const std::vector<Device>& devices)
{
    if (devices.empty())
        return;
    y += 6;
    // The heading names the sum of captures, and leaves it out when it is 0.
    int total = 0;
    for (const auto& d : devices)
        total += d.captures;
    auto text = heading;
    if (total > 0)
        text << juce::String::fromUTF8 (" \xe2\x80\x94 ") << total << (total == 1 ? " NAM CAPTURE" : " NAM CAPTURES");
    headings.push_back ({ text, { 0, y, contentWidth, headingHeight } });
    y += headingHeight;
    for (const auto& d : devices)
    {
        rows.push_back ({ &d, { 0, y, contentWidth, rowHeight } });
        y += rowHeight;
        // The index counts through both sections: with three shipped devices, the second added one
        // is row 4. The detail goes straight below its row and pushes the later rows down by its
        // height.
        if ((int) rows.size() - 1 == expanded)
        {
            detailArea = { 0, y, contentWidth, detailHeight };
            y += detailHeight;
        }
    }
}

// Headings, gaps and the open detail belong to no row and give -1, so a click inside the detail
// doesn't close it.
int DisclaimerPanel::Table::rowAt (juce::Point<int> p) const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].bounds.contains (p))
            return (int) i;
    return -1;
}

void DisclaimerPanel::Table::mouseMove (const juce::MouseEvent& e)
{
    const int hit = rowAt (e.getPosition());
    // Moves within the same row change nothing, so they cause no repaint.
    if (hit == hovered)
        return;
    hovered = hit;
    setMouseCursor (hit >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void DisclaimerPanel::Table::mouseExit (const juce::MouseEvent&)
{
    if (hovered == -1)
        return;
    // No move event arrives once the pointer has left, so the highlight has to be cleared here.
    hovered = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

// Needs a device with a picturePack, which mouseDown checks before calling.
void DisclaimerPanel::Table::loadPicture (Device& d)
{
    // The photo is decoded on a worker; the lists stay as they are until the next rebuild,
    // which drops a request still running.
    const auto name = juce::String::fromUTF8 (d.picturePack->rigFile.picture.c_str()).trim();
    photos.load (*d.picturePack, name, [this, device = &d] (juce::Image picture) {
        // Set for an invalid picture too, so it is not asked for again when the row is opened
        // later.
        device->pictureTried = true;
        device->picture = std::move (picture);
        relayout();
        // The row may have been closed, or another opened, since the request was made, so the
        // current state is tested again.
        if (expanded >= 0)
            scrollExpandedIntoView();
    });
}

void DisclaimerPanel::Table::mouseDown (const juce::MouseEvent& e)
{
    const int hit = rowAt (e.getPosition());
    if (hit < 0)
        return;
    // A click on the open row closes it. A click on another row opens that one, and since there is
    // one index the former closes.
    expanded = hit == expanded ? -1 : hit;
    if (expanded >= 0)
    {
        // The rows point into the lists, which stay as they are until the next rebuild.
        auto& d = const_cast<Device&> (*rows[(size_t) expanded].device);
        if (! d.pictureTried && d.picturePack != nullptr)
            loadPicture (d);
    }
    // Has to come before the scrolling, which reads the new row and detail boxes.
    relayout();
    if (expanded >= 0)
        scrollExpandedIntoView();
}

// Moves the view no further than needed to show the open row and its detail. The expanded index
// must be a valid row, which both callers see to by testing it after relayout.
void DisclaimerPanel::Table::scrollExpandedIntoView()
{
    auto span = rows[(size_t) expanded].bounds;
    if (! detailArea.isEmpty())
        span = span.getUnion (detailArea);
    auto* view = findParentComponentOfClass<juce::Viewport>();
    if (view == nullptr)
        return;
    const int top = view->getViewPositionY(), height = view->getViewHeight();
    // Brings the bottom into view first, then lets the top win. For a span of 43 to 243 in a view
    // 150 high at 0, the first step gives 93 and the second pulls it back to 43, so the row itself
    // stays visible. A view 300 high doesn't move.
    int newTop = span.getBottom() > top + height ? span.getBottom() - height : top;
    newTop = std::min (newTop, span.getY());
    view->setViewPosition (0, newTop);
}

void DisclaimerPanel::Table::paint (juce::Graphics& g)
{
    static const char* const titles[] = { "MAKER", "MODEL", "CAPTURES", "YEAR", "SERIAL", "ORIGIN" };
    const auto strip = columnBoxes ({ 0, 0, getWidth(), std::min (getHeight(), stripHeight) });
    g.setColour (dim);
    for (size_t i = 0; i < strip.size(); ++i)
        ui::drawText (g, titles[i], ui::font (11.0f), juce::Justification::centredLeft, strip[i].toFloat(), 0.08f);
    g.setColour (tableAccentLine);
    g.fillRect (0, stripHeight, contentWidth, 1);

    g.setColour (accent);
    for (const auto& heading : headings)
        ui::drawText (g, heading.text, ui::font (11.0f), juce::Justification::centredLeft, heading.bounds.toFloat(), 0.1f);

    g.setFont (plainFont());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const auto& d = *row.device;
        const auto b = row.bounds.toFloat();
        // An open row keeps its stronger tint even under the pointer.
        if ((int) i == expanded || (int) i == hovered)
        {
            g.setColour (juce::Colour ((int) i == expanded ? 0x299778ffu : 0x149778ffu));
            g.fillRoundedRectangle (b, 3.0f);
        }

        // The middle of the 16 that columnBoxes keeps free. The triangle points down for an open
        // row and right for a closed one.
        const float cx = b.getRight() - 8.0f, cy = b.getCentreY();
        juce::Path triangle;
        if ((int) i == expanded)
            triangle.addTriangle (cx - 4, cy - 2, cx + 4, cy - 2, cx, cy + 3);
        else
            triangle.addTriangle (cx - 2, cy - 4, cx - 2, cy + 4, cx + 3, cy);
        g.setColour ((int) i == expanded ? accent : dim);
        g.fillPath (triangle);

        const auto boxes = columnBoxes (row.bounds);
        // In the order of the titles. A missing maker shows a dash, while the other unknown values
        // stay blank.
        const juce::String texts[] = { d.make.isNotEmpty() ? d.make : "-", d.title, d.captures != 0 ? juce::String (d.captures) : juce::String(),
                                       joinYears (d), d.serial, originOf (d) };
        for (size_t k = 0; k < boxes.size(); ++k)
            if (texts[k].isNotEmpty())
            {
                g.setColour (k < 2 ? bright : dim);
                g.drawText (texts[k], boxes[k], juce::Justification::centredLeft, true);
            }
    }

    // The expanded index can exceed the rows when the lists have become shorter, so it is tested
    // before use.
    if (expanded >= 0 && expanded < (int) rows.size())
        paintDetail (g, *rows[(size_t) expanded].device);

    if (rows.empty())
    {
        g.setColour (dim);
        g.setFont (plainFont());
        g.drawFittedText ("No packs installed. Drop a .toneset.zip pack into the Devices folder and every device it names appears here.",
                          { 0, 29, contentWidth, 40 }, juce::Justification::topLeft, 2);
    }
}

void DisclaimerPanel::Table::paintDetail (juce::Graphics& g, const Device& d) const
{
    const auto A = detailArea.toFloat();
    // Leaves 6 above and below, so a detail of 180 gets a frame of 168.
    const juce::Rectangle<float> P { A.getX(), A.getY() + 6.0f, std::max (0.0f, A.getWidth()), std::max (0.0f, A.getHeight() - 12.0f) };
    g.setColour (deep.withAlpha ((juce::uint8) 0x8c));
    g.fillRoundedRectangle (P, 5.0f);
    g.setColour (tableAccentLine);
    g.drawRoundedRectangle ({ P.getX() + 0.5f, P.getY() + 0.5f, P.getWidth() - 1.0f, P.getHeight() - 1.0f }, 5.0f, 1.0f);

    // The photo's square is limited by the height in a wide panel, 168 - 20 = 148, and by the
    // width in a narrow one.
    const float s = std::max (0.0f, std::min (P.getWidth() - 24.0f, P.getHeight() - 20.0f));
    const juce::Rectangle<float> B { P.getX() + 12.0f, P.getY() + 10.0f, s, std::max (0.0f, P.getHeight() - 20.0f) };
    g.setColour (deep);
    g.fillRoundedRectangle (B, 5.0f);
    if (d.picture.isValid())
    {
        const auto inner = B.reduced (6.0f);
        // Fits the whole picture into the square less its border, 136 at full size. A 400 x 200
        // picture gets the scale 0.34 and is drawn 136 x 68, centred.
        const float scale = std::min (inner.getWidth() / (float) d.picture.getWidth(), inner.getHeight() / (float) d.picture.getHeight());
        const float w = (float) d.picture.getWidth() * scale, h = (float) d.picture.getHeight() * scale;
        g.setOpacity (1.0f);
        g.drawImage (d.picture, { inner.getCentreX() - w / 2, inner.getCentreY() - h / 2, w, h });
    }
    else
    {
        g.setColour (dim);
        g.setFont (plainFont());
        g.drawFittedText ("No photograph\nin this pack", B.toNearestInt(), juce::Justification::centred, 2);
    }

    // The gap shrinks before the text width can turn negative. A frame 600 wide leaves 600 - 24 -
    // 148 - 18 = 410 for the text.
    const float gap = std::min (P.getWidth() - 24.0f - s, 18.0f);
    const float x = B.getX() + s + gap, width = P.getWidth() - 24.0f - s - gap;
    const float titleH = std::min (B.getHeight(), 22.0f);
    g.setColour (bright);
    ui::drawText (g, (d.make.isNotEmpty() ? d.make + " " + d.title : d.title).toUpperCase(), ui::font (14.0f),
                  juce::Justification::centredLeft, { x, B.getY(), width, titleH }, 0.08f);

    // After the title of 22 and a gap of 4, 122 of the 148 remain. The seven facts of factsOf at
    // 17 each need 119, so an eighth would be cut.
    float y = B.getY() + titleH + std::min (B.getHeight() - titleH, 4.0f);
    float remaining = B.getBottom() - y;
    g.setFont (plainFont());
    for (const auto& [label, value] : factsOf (d))
    {
        // Lines are cut to the height left, which keeps them inside the frame.
        const float line = std::max (0.0f, std::min (remaining, 17.0f));
        // Labels share a fixed width so that the values line up, and the values take the rest.
        const float labelW = std::min (width, 96.0f);
        g.setColour (dim);
        g.drawText (label, juce::Rectangle<float> (x, y, labelW, line).toNearestInt(), juce::Justification::centredLeft, true);
        g.setColour (bright);
        g.drawText (value, juce::Rectangle<float> (x + labelW, y, width - labelW, line).toNearestInt(), juce::Justification::centredLeft, true);
        y += line;
        remaining -= line;
    }
}
} // namespace tonewell
