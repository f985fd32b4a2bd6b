/*
 * Offers the choice of input lines from one of two sources. When the standalone picker exists and
 * reports inputs, its list goes into the menu as a custom component; otherwise the processor's
 * inputChoice gives three plain entries, or none with fewer than two input channels. The title and
 * the entries both ask for the picker first, so they agree on the source.
 */
#include "console/menus/InputLines.h"

#include "editor/InputPicker.h"
#include "processor/ProcessorFace.h"
#include "processor/Product.h"

namespace tonewell::face
{
const juce::StringArray InputLines::names { "Left", "Right", "L+R" };

namespace
{
// High ids keep the picker's items clear of those from addChoice, which numbers from 1.
constexpr int hintId = 0x7f000001;

// The section header over the picker's list, read afresh at every paint so that a pick in
// the open menu shows at once.
class LiveHeader : public juce::PopupMenu::CustomComponent
{
public:
    // Passing false stops a click on the header from triggering the item and closing the menu.
    explicit LiveHeader (std::function<juce::String()> textOf) : juce::PopupMenu::CustomComponent (false), text (std::move (textOf))
    {
        setInterceptsMouseClicks (false, false);
    }

    void getIdealSize (int& w, int& h) override { getLookAndFeel().getIdealPopupMenuItemSize (text(), false, -1, w, h); }
    void paint (juce::Graphics& g) override { getLookAndFeel().drawPopupMenuSectionHeader (g, getLocalBounds(), text()); }

private:
    std::function<juce::String()> text;
};
} // namespace

InputLines::InputLines (const MenuEntries& e) : entries (e) {}

standaloneInputs::Picker* InputLines::picker() const
{
    if (! entries.standalone())
        return nullptr;
    auto* p = standaloneInputs::Picker::current();
    // A picker without input names counts as none, so the processor's choice applies instead.
    return p != nullptr && ! p->inputNames.isEmpty() ? p : nullptr;
}

bool InputLines::usable() const
{
    return entries.processor.getProduct().bass() || entries.level ("stereo_mode") != 1;
}

juce::String InputLines::title() const
{
    if (auto* p = picker())
        return "IN  " + pickerLabel (p->router.choice());
    if (! usable())
        return "IN  both, in Stereo";
    return "IN  " + names[entries.processor.inputChoice.load()]; // empty outside the three lines
}

juce::String InputLines::pickerLabel (const standaloneInputs::Choice& choice)
{
    juce::StringArray inputs;
    // Bit i stands for input i + 1: mask 5 reads "IN 1 + IN 3", or "IN 1, IN 3" in stereo.
    for (int i = 0; i < standaloneInputs::maxInputs; ++i)
        if ((choice.mask & (uint64_t (1) << i)) != 0)
            inputs.add ("IN " + juce::String (i + 1));
    return inputs.joinIntoString (choice.stereo ? ", " : " + ");
}

std::function<void()> InputLines::chooser (int line) const
{
    // Captures the processor's address and not this, as the InputLines that built the entry may be
    // a temporary.
    return [processor = &entries.processor, line] {
        if (processor->inputChoice.load() == line)
            return;
        // Marks the saved state stale, so the next blob carries the new "input".
        processor->setInputChoice (line);
        // The input line is not a parameter, so the host is told through the non-parameter state
        // flag.
        processor->updateHostDisplay (juce::AudioProcessorListener::ChangeDetails{}.withNonParameterStateChanged (true));
    };
}

void InputLines::addPickerEntries (juce::PopupMenu& menu, standaloneInputs::Picker& p, bool header) const
{
    // The header reads the choice afresh at each paint, so a pick in the open menu shows.
    auto shownHeader = std::make_unique<LiveHeader> ([picker = &p] { return "IN  " + pickerLabel (picker->router.choice()); });
    auto list = std::make_unique<standaloneInputs::InputList> (p);
    // The safe pointer is taken before shownHeader is moved away. It turns null once the header is
    // deleted, which happens at the end of this function when no header is wanted.
    list->onChosen = [shown = juce::Component::SafePointer<juce::Component> (shownHeader.get())] {
        if (shown != nullptr)
            shown->repaint();
    };
    if (header)
        menu.addCustomItem (hintId + 2, std::move (shownHeader), nullptr, "IN");
    menu.addCustomItem (hintId + 1, std::move (list), nullptr, "Inputs");
    // Read once at building, so the hint keeps its wording while the menu is open, unlike the
    // header.
    const bool twoAmps = p.router.choice().stereo;
    menu.addItem (hintId,
                  twoAmps ? "Click: the left amp's input, Shift-click: the right one's"
                          : "Shift-click adds a second input: the two together, which combs a DI with a mic",
                  false);
}

bool InputLines::addTo (juce::PopupMenu& menu, bool header) const
{
    if (auto* p = picker())
    {
        addPickerEntries (menu, *p, header);
        return true;
    }
    if (entries.processor.getTotalNumInputChannels() < 2)
        return false;

    // In Stereo mode a guitar amp's entries stay visible but disabled and unticked.
    const bool open = usable();
    const int current = entries.processor.inputChoice.load();
    if (header)
        menu.addSectionHeader (title());
    for (int line = 0; line < names.size(); ++line)
    {
        auto text = names[line];
        if (line == 2)
            text << ", combs a DI with a mic";
        entries.addChoice (menu, text, open && line == current, chooser (line), open);
    }
    return true;
}

void InputLines::show (const std::function<void()>& showSettings) const
{
    entries.endTap();
    juce::PopupMenu menu;
    if (addTo (menu, true))
        MenuEntries::showAtPointer (menu);
    else if (showSettings)
        showSettings();
}
} // namespace tonewell::face
