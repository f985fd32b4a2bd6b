/*
 * Builds the tuner popup from a snapshot of its state and turns the chosen id into one of three
 * actions. show() fills the snapshot from the mute parameter and the cached preferences, then
 * gives the same copy to build() and later to handle(), so an id is decoded against the tuning
 * family it was built from. Mute is changed through the processor's parameter, while display and
 * tuning go through the prefs functions, which update the cached cell and then the settings store.
 */
#include "editor/TunerMenu.h"

#include "appkit/SettingsStore.h"
#include "constants/SettingsKeys.h"
#include "editor/UiText.h"
#include "processor/ProcessorFace.h"
#include "processor/Product.h"
#include "tuner/TunerPreferences.h"
#include "tuner/Tuning.h"

namespace tonewell
{
namespace
{
const char* const displayNames[] = { "Needle", "Strobe", "Poly", "Auto" };
} // namespace

namespace tunermenu
{
juce::PopupMenu build (const State& state)
{
    juce::PopupMenu menu;
    menu.addItem (mute, "MUTE", true, state.muted);

    // A value outside 0..3 falls back to the needle, which also keeps the name lookup in range.
    // With 2 or 3 the submenu title names that mode, but neither item is ticked.
    const int display = state.display >= 0 && state.display <= 3 ? state.display : 0;
    juce::PopupMenu displayMenu;
    displayMenu.addItem (needle, "Needle", true, display == 0);
    displayMenu.addItem (strobe, "Strobe", true, display == 1);
    menu.addSubMenu (juce::String ("Display ") + displayNames[display], displayMenu);

    // The tunings of the product's family, the current one ticked.
    juce::PopupMenu tunings;
    const int first = tuner::tuningGroupFirstRow (state.bass);
    for (int i = 0; i < tuner::tuningGroupRowCount (state.bass); ++i)
    {
        // Item ids count within the family while rows count over the whole table: if a family
        // began at row 5, its third tuning would be row 7 with id 202.
        const auto& row = tuner::tuningRow (first + i);
        tunings.addItem (firstTuning + i, tuner::tuningLabels (row.id, row.label).first, true, first + i == state.tuningRow);
    }
    const auto& current = tuner::tuningRow (state.tuningRow);
    menu.addSubMenu (juce::String ("Tuning ") + tuner::tuningLabels (current.id, current.label).first, tunings);
    return menu;
}

void handle (int id, const State& state, const Actions& actions)
{
    if (id == mute)
    {
        if (actions.toggleMute)
            actions.toggleMute();
    }
    else if (id >= needle && id <= needle + 3)
    {
        // Ids 100 to 103 map to displays 0 to 3, a wider range than the two items build() adds.
        if (actions.setDisplay)
            actions.setDisplay (id - needle);
    }
    else if (id >= firstTuning && id < firstTuning + tuner::tuningGroupRowCount (state.bass))
    {
        if (actions.setTuning)
            actions.setTuning (tuner::tuningRow (tuner::tuningGroupFirstRow (state.bass) + id - firstTuning).id);
    }
}

void show (ProcessorFace& processor, juce::Component* owner, juce::Point<int> screenPoint)
{
    const auto& product = processor.getProduct();
    auto& tree = processor.getParameterTree();
    auto* muteParameter = tree.getParameter ("tuner_mute");

    State state;
    state.muted = muteParameter != nullptr && muteParameter->getValue() > 0.5f;
    state.display = prefs::tunerDisplayCell (product);
    state.bass = product.bass();
    state.tuningRow = prefs::tuningCell (product);

    Actions actions;
    actions.toggleMute = [&processor, muteParameter] {
        if (muteParameter == nullptr)
            return;
        auto& workspace = processor.getWorkspace();
        workspace.beginGesture ("Tuner mute");
        muteParameter->beginChangeGesture();
        // The value is read again at the moment of the choice, so the toggle follows the parameter
        // even if it changed while the menu was open. The workspace gesture encloses the
        // parameter's own gesture.
        muteParameter->setValueNotifyingHost (muteParameter->getValue() > 0.5f ? 0.0f : 1.0f);
        muteParameter->endChangeGesture();
        workspace.endGesture();
    };
    actions.setDisplay = [&product] (int mode) { prefs::setTunerDisplay (product, mode); };
    actions.setTuning = [&product] (const char* id) { prefs::setTuning (product, id); };

    juce::Component::SafePointer<juce::Component> alive (owner);
    const auto options = juce::PopupMenu::Options().withTargetScreenArea ({ screenPoint.x, screenPoint.y, 1, 1 });
    // State and actions are copied into the callback, so it needs none of this function's locals.
    // The actions still refer to the processor and product, so these must live at least as long as
    // the owner that is tested here.
    showMenuHooked (build (state), options, [alive, state, actions] (int id) {
        if (alive != nullptr)
            handle (id, state, actions);
    });
}
} // namespace tunermenu

namespace prefs
{
int& tunerDisplayCell (const Product& product)
{
    // The cell is returned by reference, so the setters below update the cache by plain
    // assignment.
    auto& store = vardo::appkit::SettingsStore::forName (product);
    return tuner::readDisplay (product.name, [&store] { return static_cast<int> (store.get (keys::tuner_display, 0)); });
}

int& tuningCell (const Product& product)
{
    auto& store = vardo::appkit::SettingsStore::forName (product);
    return tuner::readTuning (product.name, product.bass(),
                              [&store] { return store.get (keys::tuner_tuning, juce::String()).toString().toStdString(); });
}

void setTuning (const Product& product, const char* id)
{
    const bool bass = product.bass();
    const int row = tuner::tuningRowForId (id != nullptr ? std::string (id) : std::string(), bass);
    prefs::tuningCell (product) = row;
    // The id of the resolved row is stored, not the caller's, so the settings and the cached row
    // agree even after a fallback.
    vardo::appkit::SettingsStore::forName (product).set (keys::tuner_tuning, juce::String (tuner::tuningRow (row).id));
}

void setTunerDisplay (const Product& product, int mode)
{
    prefs::tunerDisplayCell (product) = mode;
    vardo::appkit::SettingsStore::forName (product).set (keys::tuner_display, mode);
}
} // namespace prefs
} // namespace tonewell
