#include "console/MidiPanel.h"
#include "console/StandaloneHolder.h"

#include "appkit/Clipboard.h"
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
const juce::Colour hoverBand (0x249778ff);
const juce::Colour lightOn (0xffff8a3d);
const juce::Colour lightOff (0xff3a2a22);
const juce::Colour divider (0x479778ff);
constexpr int deviceTop = 34;
constexpr int deviceRow = 30;
constexpr int flashMs = 1400;
constexpr int noteWidth = 368;
constexpr int columnWidth = 184;
constexpr int commandHeight = 20;

// Lines split at LF, CR or CR LF; a text ending in a break gives one more, empty line. Each
// line is copied once, so a long line costs its length, not its length squared.
juce::StringArray linesOf (const juce::String& text)
{
    juce::StringArray lines;
    if (text.isEmpty())
        return lines;
    auto start = text.getCharPointer();
    for (auto p = start; ! p.isEmpty();)
    {
        const auto end = p;
        const auto c = p.getAndAdvance();
        if (c == '\r' || c == '\n')
        {
            lines.add (juce::String (start, end));
            if (c == '\r' && *p == '\n')
                ++p;
            start = p;
        }
    }
    lines.add (juce::String (start, text.getCharPointer().findTerminatingNull()));
    return lines;
}
} // namespace

MidiPanel::MidiPanel (juce::String name, juce::String text) : productName (std::move (name)), commands (std::move (text))
{
    layOut();
    copyKey.onClick = [this] { copyCommands(); };
    saveKey.onClick = [this] { saveCommands(); };
    addAndMakeVisible (copyKey);
    addAndMakeVisible (saveKey);
    useDesktopDialog();
    refresh();
    startTimer (500); // inputs plugged in or switched elsewhere show within half a second
}

MidiPanel::~MidiPanel()
{
    stopTimer();
    // A dialog answered after this finds no panel (its callback holds a safe pointer).
    chooser.reset();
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
    // Only the head of a huge or binary text is laid out, and only so far down: the panel
    // stays a bounded size and opens at once. Copy and Save still take the whole text.
    const auto runHeight = [] (const std::vector<Row>& run) { return (((int) run.size() + 1) / 2) * commandHeight; };
    int total = 0;
    std::vector<Row> run;
    for (auto line : linesOf (commands.substring (0, maxLaidOutChars)))
    {
        if (total + runHeight (run) >= maxListHeight)
            break;
        line = line.substring (0, maxLineChars).trimEnd();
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

void MidiPanel::refresh()
{
    juce::Array<juce::MidiDeviceInfo> nowDevices;
    juce::Array<bool> nowEnabled;
    auto* holder = StandaloneHolder::current();
    if (holder != nullptr)
    {
        nowDevices = holder->midiInputs();
        for (const auto& device : nowDevices)
            nowEnabled.add (holder->midiInputEnabled (device.identifier));
    }
    // A steady set of inputs changes nothing and repaints nothing.
    if (nowDevices == devices && nowEnabled == enabled && getHeight() >= 1)
        return;
    devices = std::move (nowDevices);
    enabled = std::move (nowEnabled);
    hover = -1;

    const int list = holder != nullptr ? std::max (devices.size(), 1) * deviceRow + 44 : 0;
    const int saveX = holder != nullptr ? 618 : 298;
    const int h = std::max (commandsHeight + 58, list);
    saveKey.setBounds (saveX, h - 38, 86, 28);
    copyKey.setBounds (saveX - 96, h - 38, 86, 28);
    setSize (holder != nullptr ? wideWidth : width, h);
    repaint();
}

int MidiPanel::rowAt (juce::Point<int> p) const noexcept
{
    if (p.x < 8 || p.x > 311 || p.y < deviceTop)
        return -1;
    const int i = (p.y - deviceTop) / deviceRow;
    return i < devices.size() ? i : -1;
}

void MidiPanel::timerCallback()
{
    refresh();
}

void MidiPanel::mouseMove (const juce::MouseEvent& e)
{
    const int row = rowAt (e.getPosition());
    if (row != hover)
    {
        hover = row;
        repaint();
    }
}

void MidiPanel::mouseExit (const juce::MouseEvent&)
{
    if (hover >= 0)
    {
        hover = -1;
        repaint();
    }
}

void MidiPanel::mouseDown (const juce::MouseEvent& e)
{
    const int row = rowAt (e.getPosition());
    auto* holder = StandaloneHolder::current();
    if (row < 0 || holder == nullptr)
        return;
    // The identifier last read: a device gone since is dropped by the refresh that follows.
    const auto id = devices[row].identifier;
    holder->enableMidiInput (id, ! holder->midiInputEnabled (id));
    refresh();
    hover = row;
    repaint();
}

void MidiPanel::flash (panel::WordKey& key, const juce::String& word)
{
    key.flash = word;
    key.startTimer (flashMs);
    key.repaint();
}

void MidiPanel::copyCommands()
{
    // The text as received: its own line breaks and letter case.
    vardo::appkit::copyToClipboard (commands);
    flash (copyKey, "Copied");
}

juce::File MidiPanel::proposedFile (const juce::String& productName)
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (productName + " MIDI commands.txt");
}

void MidiPanel::useDesktopDialog()
{
    chooseTarget = [this] (const juce::File& proposed, std::function<void (const juce::File&)> done) {
        // The latest dialog only; it goes with the panel.
        chooser = std::make_unique<juce::FileChooser> ("Save the MIDI commands", proposed, "*.txt", true, false, nullptr);
        using Flags = juce::FileBrowserComponent::FileChooserFlags;
        chooser->launchAsync (Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting,
                              [done = std::move (done)] (const juce::FileChooser& c) { done (c.getResult()); });
    };
}

void MidiPanel::saveCommands()
{
    if (! chooseTarget)
        return;
    chooseTarget (proposedFile (productName), [safe = juce::Component::SafePointer<MidiPanel> (this)] (const juce::File& target) {
        // Cancelled, or the panel closed while the dialog was open: nothing happens.
        if (safe != nullptr && target.getFullPathName().isNotEmpty())
            safe->finishSave (target);
    });
}

void MidiPanel::finishSave (const juce::File& target)
{
    flash (saveKey, writeCommands (target, commands) ? "Saved" : "Not saved");
}

bool MidiPanel::writeCommands (const juce::File& target, const juce::String& text)
{
    if (target.isDirectory())
        return false;
    // JUCE writes CR LF unless told otherwise; the text's own CR LF and CR become LF first.
    const auto lines = text.replace ("\r\n", "\n").replace ("\r", "\n");
    // Written beside the target and moved over it only when complete.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.writeText (lines, false, false, "\n"))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

void MidiPanel::paint (juce::Graphics& g)
{
    const bool withInputs = StandaloneHolder::current() != nullptr;
    if (withInputs)
    {
        drawWord (g, "MIDI inputs", 16, 4, 288, 26, faintInk, juce::Justification::centredLeft, 13.0f);
        if (devices.isEmpty())
            drawWord (g, "None found", 16, deviceTop, 296, deviceRow, dimInk, juce::Justification::centredLeft, 15.0f);
        for (int i = 0; i < devices.size(); ++i)
        {
            const int t = deviceTop + deviceRow * i;
            if (i == hover)
            {
                g.setColour (hoverBand);
                g.fillRoundedRectangle (juce::Rectangle<int> (8, t, 304, deviceRow).toFloat(), 5.0f);
            }
            const bool on = enabled[i];
            g.setColour (on ? lightOn : lightOff);
            g.fillRoundedRectangle (juce::Rectangle<int> (18, t + 12, 12, 6).toFloat(), 2.0f);
            drawWord (g, devices[i].name, 40, t, 264, deviceRow, on ? brightInk : dimInk, juce::Justification::centredLeft, 15.0f);
        }
        g.setColour (divider);
        g.fillRect (320, 10, 1, getHeight() - 20);
    }
    const auto o = withInputs ? wideOrigin : origin;
    for (const auto& row : rows)
    {
        const int x = o.x + row.x, y = o.y + row.y;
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
