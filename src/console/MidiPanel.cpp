#include "console/MidiPanel.h"

#include "editor/UiText.h"
#include "face/FaceFont.h"
#include "face/WordDrawing.h"

namespace tonewell::face
{
namespace
{
const juce::Colour faintInk (0x73c9b8f5);
const juce::Colour dimInk (0xd9c9b8f5);
const juce::Colour brightInk (0xffece9f6);
constexpr int noteWidth = 368;
constexpr int columnWidth = 184;
constexpr int commandHeight = 20;

// Lines split at LF, CR or CR LF; a text ending in a break gives one more, empty line.
juce::StringArray linesOf (const juce::String& text)
{
    juce::StringArray lines;
    if (text.isEmpty())
        return lines;
    juce::String line;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '\r' || c == '\n')
        {
            if (c == '\r' && *p == '\n')
                ++p;
            lines.add (line);
            line.clear();
        }
        else
        {
            line += juce::String::charToString (c);
        }
    }
    lines.add (line);
    return lines;
}
} // namespace

MidiPanel::MidiPanel (juce::String name, juce::String text) : productName (std::move (name)), commands (std::move (text))
{
    setInterceptsMouseClicks (false, false);
    layOut();
    setSize (width, commandsHeight + 2 * origin.y);
}

juce::TextLayout MidiPanel::noteLayout (const juce::String& text)
{
    juce::AttributedString s;
    s.setWordWrap (juce::AttributedString::byWord);
    s.setJustification (juce::Justification::topLeft);
    s.setLineSpacing (4.0f);
    s.append (text.toUpperCase(), ui::font (13.0f).withExtraKerningFactor (0.08f), dimInk);
    juce::TextLayout layout;
    layout.createLayout (s, (float) noteWidth);
    return layout;
}

void MidiPanel::placeRun (std::vector<Row>& run, int& total)
{
    // Two columns; the left one takes the extra row of an odd run.
    const int n = (int) run.size();
    const int perColumn = (n + 1) / 2;
    for (int i = 0; i < n; ++i)
    {
        run[(size_t) i].x = (i / perColumn) * columnWidth;
        run[(size_t) i].y = total + (i % perColumn) * commandHeight;
        rows.push_back (std::move (run[(size_t) i]));
    }
    total += perColumn * commandHeight;
    run.clear();
}

void MidiPanel::layOut()
{
    int total = 0;
    std::vector<Row> run;
    for (auto line : linesOf (commands))
    {
        line = line.trimEnd();
        Row row;
        if (line.containsChar ('\t'))
        {
            row.kind = Row::command;
            row.left = line.upToFirstOccurrenceOf ("\t", false, false).trim();
            row.right = line.fromFirstOccurrenceOf ("\t", false, false).trim();
            row.height = commandHeight;
            run.push_back (std::move (row));
            continue;
        }
        if (! run.empty())
            placeRun (run, total);
        if (line.isEmpty())
        {
            row.kind = Row::gap;
            row.height = 10;
        }
        else if (line.endsWithChar ('.'))
        {
            row.kind = Row::note;
            row.layout = noteLayout (line);
            row.height = (int) std::ceil (row.layout.getHeight()) + 2;
        }
        else
        {
            row.kind = Row::heading;
            row.left = line;
            row.height = 22;
        }
        row.y = total;
        total += row.height;
        rows.push_back (std::move (row));
    }
    if (! run.empty())
        placeRun (run, total);
    commandsHeight = total;

    // The command column fits its widest command ("CC 26" is wider than "PC 0"), so a
    // command never runs into its meaning; half a column at the most.
    const auto lettering = font (13.0f).withExtraKerningFactor (0.08f);
    for (const auto& row : rows)
        if (row.kind == Row::command)
            keyWidth = std::max (keyWidth, (int) std::ceil (lettering.getStringWidthFloat (row.left.toUpperCase())) + 10);
    keyWidth = std::min (keyWidth, columnWidth / 2);
}

void MidiPanel::paint (juce::Graphics& g)
{
    for (const auto& row : rows)
    {
        const int x = origin.x + row.x, y = origin.y + row.y;
        switch (row.kind)
        {
            case Row::command:
                drawWord (g, row.left, x, y, keyWidth, commandHeight, dimInk, juce::Justification::centredLeft, 13.0f);
                drawWord (g, row.right, x + keyWidth, y, columnWidth - keyWidth, commandHeight, brightInk, juce::Justification::centredLeft, 13.0f);
                break;
            case Row::note:
                row.layout.draw (g, juce::Rectangle<int> (x, y, noteWidth, row.height).toFloat());
                break;
            case Row::heading:
                drawWord (g, row.left, x, y, noteWidth, 22, faintInk, juce::Justification::centredLeft, 13.0f);
                break;
            default: break;
        }
    }
}
} // namespace tonewell::face
