/*
 * Builds the tuner menu from two kinds of state: switches that are processor parameters, and the
 * reference and display, which are settings of the product. The latter are read through a
 * per-product cache, and a choice has to update both that cache and the settings store so that the
 * running tuner and the saved preference agree.
 */
#include "console/menus/TunerMenu.h"

#include "constants/SettingsKeys.h"
#include "editor/TunerMenu.h"
#include "processor/ProcessorFace.h"
#include "processor/Product.h"
#include "appkit/SettingsStore.h"
#include "tuner/TunerPreferences.h"

#include <cstdlib>

namespace tonewell::face
{
namespace
{
const char* const displayNames[] = { "Needle", "Strobe" };

// Returns a reference to the cached value itself, so assigning to the result changes the cache.
// The lambda supplies the stored pitch, or the default when the store has none.
int& referenceCell (const Product& product)
{
    auto& store = vardo::appkit::SettingsStore::forName (product);
    return tuner::readReference (product.name, [&store] {
        return static_cast<int> (store.get (keys::tuner_reference_hz, tuner::defaultReferenceHz));
    });
}
} // namespace

TunerMenu::TunerMenu (const MenuEntries& e) : entries (e) {}

int TunerMenu::nearestReference (int hz) noexcept
{
    int best = references[0];
    // The list ascends and the comparison is strict, so a tie keeps the earlier, lower pitch: 434
    // is 2 away from both 432 and 436 and gives 432, while 435 gives 436.
    for (const int r : references)
        if (std::abs (r - hz) < std::abs (best - hz))
            best = r;
    return best;
}

int TunerMenu::reference() const
{
    return referenceCell (entries.processor.getProduct());
}

int TunerMenu::display() const
{
    return prefs::tunerDisplayCell (entries.processor.getProduct());
}

juce::PopupMenu TunerMenu::referenceMenu (int current) const
{
    juce::PopupMenu menu;
    const auto* product = &entries.processor.getProduct();
    // The tick needs an exact match: a cached 434 ticks nothing here, though the parent menu's
    // title still shows 434 Hz. The actions capture the product's address, so the product must
    // stay in place while they can run.
    for (const int hz : references)
        entries.addChoice (menu, juce::String (hz) + " Hz", hz == current, [product, hz] {
            const int chosen = nearestReference (hz);
            referenceCell (*product) = chosen;
            vardo::appkit::SettingsStore::forName (*product).set (keys::tuner_reference_hz, chosen);
        });
    return menu;
}

juce::PopupMenu TunerMenu::displayMenu (int current) const
{
    juce::PopupMenu menu;
    const auto* product = &entries.processor.getProduct();
    for (int mode = 0; mode < 2; ++mode)
        entries.addChoice (menu, displayNames[mode], current == mode, [product, mode] { prefs::setTunerDisplay (*product, mode); });
    return menu;
}

juce::PopupMenu TunerMenu::build() const
{
    const bool on = entries.isOn ("tuner_on");
    const bool mute = entries.isOn ("tuner_mute");
    const int hz = reference();
    const int mode = display();

    juce::PopupMenu menu;
    menu.addSectionHeader ("TUNER");
    entries.addChoice (menu, "On", on, entries.toggler ("tuner_on", on));
    // Muting can be changed only while the tuner is on, but its tick keeps showing the stored
    // state.
    entries.addChoice (menu, "Mute the amp", mute, entries.toggler ("tuner_mute", mute), on);
    menu.addSubMenu ("Reference  A = " + juce::String (hz) + " Hz", referenceMenu (hz), true);
    // The display value comes from settings and may be outside 0 to 1; the test keeps it from
    // indexing past displayNames and leaves the name blank.
    const juce::String name = mode == 0 || mode == 1 ? displayNames[mode] : "";
    menu.addSubMenu ("Display  " + name, displayMenu (mode), true);
    return menu;
}

void TunerMenu::show() const
{
    entries.endTap();
    MenuEntries::showAtPointer (build());
}
} // namespace tonewell::face
