/*
 * Builds the preset menu from a snapshot of the store and turns the picked id into an action on
 * the presets. show passes that snapshot along to choose, so an id still means the name that was
 * shown if the store changes while the menu is open. Text entry and questions answer through
 * callbacks too, which hold a weak reference and do nothing once this object is gone. Each seam
 * may be unset and is tested before its call.
 */
#include "console/AmpPresetMenu.h"

#include "products/ParameterAccess.h"
#include "products/Rig.h"

namespace tonewell::face
{
namespace
{
// The state property that holds the current preset's name; snapshot and remove both read it.
const juce::Identifier presetKey ("preset");

juce::PopupMenu::Item entry (const juce::String& text, int id, bool enabled, bool ticked)
{
    juce::PopupMenu::Item item (text);
    item.itemID = id;
    item.isEnabled = enabled;
    item.isTicked = ticked;
    item.colour = juce::Colour (menuEntryColour);
    return item;
}

juce::String ellipsis (const char* text)
{
    // The character is added by its code point because a juce::String made from a char pointer
    // expects plain ASCII.
    return juce::String (text) + juce::String::charToString (0x2026);
}
} // namespace

AmpPresetMenu::AmpPresetMenu (channels::Presets p, ConsoleSeams s) : presets (p), seams (std::move (s)) {}

AmpPresetMenu::Snapshot AmpPresetMenu::snapshot() const
{
    Snapshot shown;
    shown.names = presets.store().list();
    shown.current = channels::stateValue (*presets.processor, presets.rig->channels.id, presetKey).toString();
    // Decides whether Save writes at once or asks for a name, and whether Rename and Delete are
    // enabled.
    shown.exists = presets.exists (shown.current);
    return shown;
}

juce::String AmpPresetMenu::header (const Snapshot& shown) const
{
    if (shown.current.isEmpty())
        return "No preset";
    return presets.isModified() ? shown.current + "  (changed)" : shown.current;
}

juce::PopupMenu AmpPresetMenu::build (const Snapshot& shown) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader (header (shown));
    // Row i gets the id firstPresetId + i, which choose turns back into an index into the same
    // list.
    for (int i = 0; i < shown.names.size(); ++i)
        menu.addItem (entry (shown.names[i], firstPresetId + i, true, shown.names[i] == shown.current));
    menu.addSeparator();
    menu.addItem (entry ("Save", saveId, true, false));
    menu.addItem (entry (ellipsis ("Save as"), saveAsId, true, false));
    menu.addItem (entry (ellipsis ("Rename"), renameId, shown.exists, false));
    menu.addItem (entry ("Delete", deleteId, shown.exists, false));
    menu.addSeparator();
    menu.addItem (entry ("Init", initId, true, false));
    return menu;
}

void AmpPresetMenu::show (juce::Component& target)
{
    if (! seams.showMenu)
        return;
    const auto shown = snapshot();
    juce::WeakReference<AmpPresetMenu> self (this);
    seams.showMenu (build (shown), juce::PopupMenu::Options().withTargetComponent (&target), [self, shown] (int id) {
        if (self != nullptr)
            self->choose (id, shown);
    });
}

void AmpPresetMenu::choose (int id, const Snapshot& shown)
{
    // JUCE reports a menu closed without a choice as 0: nothing runs then, not even the refresh.
    if (id <= 0)
        return;
    if (seams.endTap)
        seams.endTap();

    // The commands are tested before the preset range, so a command's id is never taken for a row
    // of the list.
    if (id == saveId)
        save (shown);
    else if (id == saveAsId)
        saveAs (shown.current);
    else if (id == renameId)
        rename (shown.current);
    else if (id == deleteId)
        remove (shown.current);
    else if (id == initId)
        presets.init();
    else if (id >= firstPresetId)
        load (shown.names[id - firstPresetId]); // outside the list: the empty name, refused
    // saveAs, rename and remove may only have put their question by now, so their callbacks
    // refresh again once the work is done.
    refresh();
}

void AmpPresetMenu::save (const Snapshot& shown)
{
    // An existing preset is overwritten without a question; otherwise Save turns into Save as.
    if (shown.exists)
        write (shown.current, false);
    else
        saveAs (shown.current);
}

void AmpPresetMenu::saveAs (const juce::String& initial)
{
    if (! seams.askText)
        return;
    juce::WeakReference<AmpPresetMenu> self (this);
    seams.askText ("Save preset", initial, [self] (juce::String text) {
        if (self == nullptr)
            return;
        self->saveUnderName (text.trim());
        self->refresh();
    });
}

void AmpPresetMenu::saveUnderName (const juce::String& name)
{
    // A name of nothing but spaces is empty after the trim and ends here without a message.
    if (name.isEmpty())
        return;
    if (! presets.wouldReplace (name))
    {
        // A name that replaces nothing is written at once through save; a confirmed replacement
        // goes through replace instead, chosen by the flag given to write.
        write (name, false);
        return;
    }
    // Different names can lead to one file ("Crunch?" and "Crunch"): say which preset goes.
    const auto stored = presets.store().fileFor (name).getFileNameWithoutExtension();
    const auto message = stored == name ? "A preset named \"" + name + "\" exists already. Replace it with what plays now?"
                                        : "\"" + name + "\" is saved under the file name \"" + stored
                                              + "\", and a preset of that name exists already. Replace it with what plays now?";
    if (! seams.ask)
        return;
    juce::WeakReference<AmpPresetMenu> self (this);
    // The name is captured by value, since the reference passed in may no longer be valid when the
    // answer comes.
    seams.ask ("Replace preset?", message, "Replace", [self, name] {
        if (self == nullptr)
            return;
        self->write (name, true);
        self->refresh();
    });
}

void AmpPresetMenu::write (const juce::String& name, bool replacing)
{
    if (replacing ? presets.replace (name) : presets.save (name))
        return;
    // The legend would show the old state either way: say so rather than seem to have saved.
    if (seams.warn)
        seams.warn ("Not saved", name + "\n\nThe preset could not be written: the name has no character a file name can hold, "
                                        "the preset folder takes no new files, or the disk is full. A preset saved earlier "
                                        "under this name is kept as it was.");
}

void AmpPresetMenu::rename (const juce::String& initial)
{
    if (! seams.askText)
        return;
    juce::WeakReference<AmpPresetMenu> self (this);
    seams.askText ("Rename preset", initial, [self] (juce::String text) {
        if (self == nullptr)
            return;
        self->presets.rename (text.trim());
        self->refresh();
    });
}

void AmpPresetMenu::remove (const juce::String& name)
{
    if (! seams.ask)
        return;
    juce::WeakReference<AmpPresetMenu> self (this);
    seams.ask ("Delete preset", "Delete \"" + name + "\"? Its file is removed for good.", "Delete", [self, name] {
        if (self == nullptr)
            return;
        // The order matters: exists comes first because JUCE's deleteFile also returns true for a
        // file that is not there. The current name is read again after the deletion, as another
        // preset may have been loaded while the question was open, and is cleared only if it is
        // still the deleted one.
        auto& p = self->presets;
        if (p.exists (name) && p.store().fileFor (name).deleteFile()
            && channels::stateValue (*p.processor, p.rig->channels.id, presetKey).toString() == name)
            p.setCurrent ({});
        self->refresh();
    });
}

void AmpPresetMenu::load (const juce::String& name)
{
    // When load sets this flag, the warning shows the fixed sentence about another amp in place of
    // the problem text it returned.
    bool notThisAmps = false;
    const auto problem = presets.load (name, &notThisAmps);
    if (problem.isEmpty() || ! seams.warn)
        return;
    seams.warn ("Not loaded", name + "\n\n" + (notThisAmps ? juce::String ("This preset is another amp's, or no preset at all.") : problem));
}

void AmpPresetMenu::refresh()
{
    if (seams.refresh)
        seams.refresh();
}
} // namespace tonewell::face
