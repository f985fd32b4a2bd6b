/*
 * Keeps a local copy of the source's entries, groups it into sections and derives the column
 * geometry that painting, hit testing and scrolling share. The constructor, the timer and the
 * Bypass key go through refresh, which runs buildSections before layOut because the layout reads
 * the widths and row count set there. Lists reads entries and selection from its owner, and its
 * columnWidths run parallel to sections. A click just reports an index; the highlight moves when a
 * refresh reads a new current index from the source.
 */
#include "face/CabPanel.h"

#include "face/FaceColours.h"
#include "face/FaceFont.h"
#include "face/WordDrawing.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
namespace
{
constexpr int keyWidth = 92, keyHeight = 28, scrollBarThickness = 8;
const juce::Colour titleColour (0x73c9b8f5), dividerColour (0x479778ff), hintColour (0xd9c9b8f5), hoverColour (0x249778ff),
    pillOff (0xff3a2a22), captionColour (0xd9c9b8f5);

// Column width for a caption M units wide: 176 up to 128, then M + 48 up to 320.
int columnWidthFor (float widest)
{
    // Both branches meet at 128 + 48 = 176. A caption 150.2 wide gives 151 + 48 = 199, of which
    // paint leaves 199 - 46 = 153 for the text.
    const int m = (int) std::ceil (widest);
    return m < 128 ? 176 : std::min (m, 272) + 48;
}
} // namespace

//==============================================================================
CabPanel::Lists::Lists (CabPanel& o) : owner (&o) {}

CabPanel::Lists::~Lists() = default;

int CabPanel::Lists::columnsOf (size_t s) const
{
    const int count = owner->sections[s].count;
    // Rounds up: 13 entries at 6 rows take (13 + 5) / 6 = 3 columns. The minimum of 1 gives an
    // empty section room for its title.
    return std::max ((count + rowsPerColumn - 1) / rowsPerColumn, 1);
}

int CabPanel::Lists::sectionX (size_t s) const
{
    int x = 0;
    for (size_t t = 0; t < s && t < owner->sections.size(); ++t)
        x += columnsOf (t) * columnWidths[t] + sectionGap;
    return x;
}

int CabPanel::Lists::contentWidth() const
{
    if (owner->sections.empty())
        return 0;
    const size_t last = owner->sections.size() - 1;
    return sectionX (last) + columnsOf (last) * columnWidths[last];
}

juce::Rectangle<int> CabPanel::Lists::rowBox (int index) const
{
    for (size_t s = 0; s < owner->sections.size() && s < columnWidths.size(); ++s)
    {
        const auto& section = owner->sections[s];
        if (index < section.first || index >= section.first + section.count)
            continue;
        // Entries fill a column before the next one starts. With 6 rows, k = 8 lands in column 1,
        // row 2, at y = 34 + 28 * 2 = 90. The box is 8 narrower than the column, and that strip
        // belongs to no entry.
        const int k = index - section.first, w = columnWidths[s];
        return { sectionX (s) + w * (k / rowsPerColumn), listTop + rowHeight * (k % rowsPerColumn), w - 8, rowHeight };
    }
    return {};
}

int CabPanel::Lists::entryAt (juce::Point<int> p) const
{
    // Uses the boxes paint draws, so hits match the picture. An entry without a section has an
    // empty box, which contains no point.
    for (int i = 0; i < owner->names.size(); ++i)
        if (rowBox (i).contains (p))
            return i;
    return -1;
}

void CabPanel::Lists::mouseMove (const juce::MouseEvent& e)
{
    const int now = entryAt (e.getPosition());
    if (now == hovered)
        return;
    hovered = now;
    repaint();
}

void CabPanel::Lists::mouseExit (const juce::MouseEvent&)
{
    if (hovered < 0)
        return;
    hovered = -1;
    repaint();
}

void CabPanel::Lists::mouseDown (const juce::MouseEvent& e)
{
    const int i = entryAt (e.getPosition());
    if (i >= 0 && owner->onChoose)
        owner->onChoose (i);
}

void CabPanel::Lists::paint (juce::Graphics& g)
{
    const auto& sections = owner->sections;
    // sectionX indexes columnWidths by section number, so both vectors must have the same length
    // before anything is drawn.
    if (sections.empty() || columnWidths.size() != sections.size())
        return;
    for (size_t s = 0; s < sections.size(); ++s)
        drawWord (g, sections[s].title, sectionX (s) + 8, 4, columnWidths[s] - 16, 26, titleColour,
                  juce::Justification::centredLeft, 13.0f);

    // The last section is the user's own. buildSections puts at least one section before it, so
    // the divider in the middle of the gap has a column on both sides.
    const size_t last = sections.size() - 1;
    const int lastX = sectionX (last), lastW = columnWidths[last];
    g.setColour (dividerColour);
    g.fillRect (juce::Rectangle<float> ((float) lastX - (float) sectionGap / 2.0f - 0.5f, 2.0f, 1.0f, (float) getHeight() - 4.0f));

    // With no files of the user's own, the hint takes two rows of the empty last column; layOut
    // counts at least two rows for it.
    if (owner->names.size() == owner->factoryCount)
    {
        drawWord (g, "Drop IR files here", lastX + 8, listTop, lastW - 16, rowHeight, hintColour, juce::Justification::centredLeft, 13.0f);
        drawWord (g, "or press Add", lastX + 8, listTop + rowHeight, lastW - 16, rowHeight, hintColour, juce::Justification::centredLeft,
                  13.0f);
    }

    for (size_t s = 0; s < sections.size(); ++s)
    {
        const int w = columnWidths[s];
        for (int i = sections[s].first; i < sections[s].first + sections[s].count; ++i)
        {
            const auto box = rowBox (i);
            const bool chosen = i == owner->selected;
            if (i == hovered)
            {
                g.setColour (hoverColour);
                g.fillRoundedRectangle (box.toFloat(), 5.0f);
            }
            g.setColour (chosen ? colours::orange : pillOff);
            g.fillRoundedRectangle ((float) box.getX() + 10.0f, (float) box.getY() + 11.0f, 12.0f, 6.0f, 2.0f);
            drawWord (g, owner->rig->captionOf (owner->names[i]), box.getX() + 32, box.getY(), std::max (w - 46, 0), rowHeight,
                      chosen ? colours::white : captionColour, juce::Justification::centredLeft, 15.0f);
        }
    }
}

//==============================================================================
CabPanel::CabPanel (CabSource& source, juce::Point<int> largest) : rig (&source), limit (largest), lists (*this)
{
    // false leaves ownership with the panel: lists is a member, and the viewport must not delete
    // it.
    viewport.setViewedComponent (&lists, false);
    viewport.setScrollBarsShown (false, true);
    viewport.setScrollBarThickness (scrollBarThickness);
    viewport.getHorizontalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0x999778ff));
    addAndMakeVisible (viewport);
    for (auto* key : { &addKey, &bypassKey, &saveKey, &renameKey, &removeKey, &okKey })
        addAndMakeVisible (*key);

    bypassKey.onClick = [this] {
        if (onBypass)
            onBypass();
        refresh();
    };
    addKey.onClick = [this] { if (onAdd) onAdd(); };
    saveKey.onClick = [this] { if (onSave) onSave(); };
    renameKey.onClick = [this] { if (onRename) onRename(); };
    removeKey.onClick = [this] { if (onRemove) onRemove(); };
    okKey.onClick = [this] { if (onClose) onClose(); };

    refresh();
    if (selected >= 0)
    {
        // The chosen entry's column ends at the right edge of the visible area.
        const auto box = lists.rowBox (selected);
        size_t s = 0;
        while (s + 1 < sections.size() && selected >= sections[s].first + sections[s].count)
            ++s;
        // The row box is 8 narrower than its column, hence the column's width. A right edge of 700
        // in a view 620 wide scrolls to 80.
        const int right = box.getX() + (s < lists.columnWidths.size() ? lists.columnWidths[s] : box.getWidth());
        viewport.setViewPosition (std::max (right - viewport.getViewWidth(), 0), 0);
    }
    startTimerHz (4);
}

CabPanel::~CabPanel()
{
    stopTimer();
}

void CabPanel::timerCallback()
{
    refresh();
}

bool CabPanel::listDiffers() const
{
    const int count = rig->entryCount();
    // Comparing counts first keeps the loop's indices valid for names. Entries are compared in
    // order, so a reordering counts as a change.
    if (count != names.size())
        return true;
    for (int i = 0; i < count; ++i)
        if (rig->entry (i) != names.getReference (i))
            return true;
    return false;
}

void CabPanel::refresh()
{
    const int current = rig->currentIndex();
    // Height 0 means never laid out. It forces the first build even for an empty source, whose
    // list and factory count already equal the initial values.
    const bool rebuild = listDiffers() || rig->factoryCount() != factoryCount || getHeight() == 0;

    const bool nowBypassed = ! rig->cabinetOn();
    // Comes before the early return because bypass can change while list and selection stay the
    // same.
    if (nowBypassed != bypassed || rebuild)
    {
        bypassed = nowBypassed;
        if (bypassKey.lit != bypassed)
        {
            bypassKey.lit = bypassed;
            bypassKey.repaint();
        }
        lists.setAlpha (bypassed ? 0.4f : 1.0f);
    }
    if (! rebuild && current == selected)
        return;

    names.clearQuick();
    for (int i = 0; i < rig->entryCount(); ++i)
        names.add (rig->entry (i));
    factoryCount = rig->factoryCount();
    selected = current;
    saveKey.setEnabled (selected >= 0);
    // Factory entries come first: with 10 of them, index 9 can be saved but not renamed or
    // removed.
    renameKey.setEnabled (selected >= 0 && selected >= factoryCount);
    removeKey.setEnabled (selected >= 0 && selected >= factoryCount);

    if (rebuild)
    {
        buildSections();
        layOut();
    }
    lists.repaint();
}

void CabPanel::buildSections()
{
    sections.clear();
    // Groups neighbours: folders A, A, B give {A, 0, 2} and {B, 2, 1}, and a folder that returns
    // after another one opens a second section.
    for (int i = 0; i < factoryCount && i < names.size(); ++i)
    {
        auto title = rig->folderOf (i);
        if (title.isEmpty())
            title = "Factory";
        if (sections.empty() || sections.back().title != title)
            sections.push_back ({ title, i, 0 });
        ++sections.back().count;
    }
    if (sections.empty())
        sections.push_back ({ "Factory", 0, 0 });
    sections.push_back ({ "Yours", factoryCount, std::max (names.size() - factoryCount, 0) });

    // 108 is what layOut adds around the rows: 10 above, 34 for titles, 12 for the scroll bar and
    // 52 below. A limit of 600 gives 492 / 28 = 17 rows, 584 in all. Six rows is the floor, even
    // if the limit has room for fewer.
    const int rows = (limit.y - 108) / rowHeight;
    lists.rowsPerColumn = rows < 7 ? 6 : rows;
    // After a rebuild the old index could point at a different entry.
    lists.hovered = -1;

    const auto captionFont = font (15.0f).withExtraKerningFactor (0.08f);
    lists.columnWidths.clear();
    for (const auto& section : sections)
    {
        float widest = 0.0f;
        for (int i = section.first; i < section.first + section.count; ++i)
            widest = std::max (widest, textWidth (captionFont, rig->captionOf (names[i]).toUpperCase()));
        lists.columnWidths.push_back (columnWidthFor (widest));
    }
}

void CabPanel::layOut()
{
    int tallest = 2;
    for (const auto& section : sections)
        tallest = std::max (tallest, section.count);
    const int listsWidth = lists.contentWidth();
    const int listsHeight = std::min (tallest, lists.rowsPerColumn) * rowHeight + listTop;
    lists.setSize (listsWidth, listsHeight);

    // 32 is the 16-unit margin on both sides. Wider lists scroll, and the view then grows by 12 to
    // fit the bar below the rows.
    const int maxWidth = std::max (limit.x, minWidth) - 32;
    const int viewWidth = std::max (std::min (listsWidth, maxWidth), minWidth - 32);
    const int viewHeight = listsHeight + (listsWidth > maxWidth ? scrollBarThickness + 4 : 0);
    viewport.setBounds (16, 10, viewWidth, viewHeight);

    // At the minimum view width of 620, OK starts at 544, Remove at 424, Rename at 322 and Save at
    // 220, 10 past the end of Bypass. A minWidth more than 10 smaller would make Save and Bypass
    // overlap.
    const int keyY = viewport.getBottom() + 14;
    addKey.setBounds (16, keyY, keyWidth, keyHeight);
    bypassKey.setBounds (addKey.getRight() + 10, keyY, keyWidth, keyHeight);
    okKey.setBounds (viewWidth - 76, keyY, keyWidth, keyHeight);
    removeKey.setBounds (okKey.getX() - 120, keyY, keyWidth, keyHeight);
    renameKey.setBounds (removeKey.getX() - 102, keyY, keyWidth, keyHeight);
    saveKey.setBounds (renameKey.getX() - 102, keyY, keyWidth, keyHeight);

    setSize (viewWidth + 32, viewport.getBottom() + 52);
}
} // namespace tonewell::face
