/*
 * Serves a product's hum and lighting preferences as pointers to cached values. Each accessor owns
 * a static cache and gives it a reader, which runs only while the product's name has no value yet.
 * The readers map text to mode numbers or snap numbers to a fixed list, so odd stored values still
 * come out as permitted ones. Once cached, a value no longer follows the store.
 */
#include "processor/Preferences.h"

#include "appkit/SettingsStore.h"
#include "constants/SettingsKeys.h"
#include "processor/Product.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tonewell::prefs
{
namespace
{
// Keep these lists ascending: snapping resolves ties and non-numbers to the earlier entry, which
// is the smaller one only in this order.
constexpr float widthsPlaying[] = { 0.25f, 0.5f, 1.0f, 2.0f, 4.0f };
constexpr float widthsQuiet[] = { 1.0f, 3.0f, 6.0f };
constexpr float upToList[] = { 1200.0f, 2000.0f, 3200.0f, 4800.0f, 6400.0f };

// One process-wide cache of one preference: product name -> owned value.
template <typename T>
class Cache
{
public:
    template <typename ReadFn>
    T* get (const Product& product, ReadFn read)
    {
        // Held through the first read too, so two threads asking at once cannot both create the
        // value.
        const std::lock_guard<std::mutex> guard (mutex);
        // A new name gets a null slot, which marks it as not read yet.
        auto& slot = values[std::string (product.name)];
        if (slot == nullptr)
            slot = std::make_unique<T> (read (vardo::appkit::SettingsStore::forName (product)));
        return slot.get();
    }

private:
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<T>> values;
};

int mainsFromText (const juce::String& text)
{
    if (text == "50")
        return 1;
    if (text == "60")
        return 2;
    if (text == "auto")
        return 3; // the automatic mode must survive a restart
    return 0;
}

int lastOnFromText (const juce::String& text)
{
    if (text == "50")
        return 1;
    if (text == "60")
        return 2;
    // Unlike the mains mode, unknown text, even "off", gives automatic, so there is a running mode
    // to return to.
    return 3;
}

template <size_t N>
float readSnapped (const vardo::appkit::SettingsStore& store, const juce::Identifier& key, float fallback,
                   const float (&list)[N])
{
    // Text that is no number reads as 0, which snaps to the smallest entry.
    const auto number = static_cast<float> (static_cast<double> (store.get (key, fallback)));
    return snapToList (number, list, static_cast<int> (N));
}
} // namespace

float snapToList (float value, const float* list, int count) noexcept
{
    // Needs at least one entry. With 1, 3, 6, the value 4.5 is 1.5 from both 3 and 6; the strict
    // comparison keeps 3.
    float best = list[0];
    for (int i = 1; i < count; ++i)
        if (std::abs (list[i] - value) < std::abs (best - value))
            best = list[i];
    return best;
}

int* humMains (const Product& product)
{
    static Cache<int> cache;
    return cache.get (product, [] (const vardo::appkit::SettingsStore& store) {
        return mainsFromText (store.get (keys::hum_mains, "off").toString());
    });
}

int* humLastOn (const Product& product)
{
    static Cache<int> cache;
    return cache.get (product, [] (const vardo::appkit::SettingsStore& store) {
        return lastOnFromText (store.get (keys::hum_last_on, "auto").toString());
    });
}

float* humWidthPlaying (const Product& product)
{
    static Cache<float> cache;
    return cache.get (product, [] (const vardo::appkit::SettingsStore& store) {
        return readSnapped (store, keys::hum_width_playing, 0.5f, widthsPlaying);
    });
}

float* humWidthQuiet (const Product& product)
{
    static Cache<float> cache;
    return cache.get (product, [] (const vardo::appkit::SettingsStore& store) {
        return readSnapped (store, keys::hum_width_quiet, 3.0f, widthsQuiet);
    });
}

float* humUpTo (const Product& product)
{
    static Cache<float> cache;
    return cache.get (product, [] (const vardo::appkit::SettingsStore& store) {
        return readSnapped (store, keys::hum_up_to, 2000.0f, upToList);
    });
}

bool* litByGuitar (const Product& product)
{
    static Cache<bool> cache;
    // The captured reference is used only during this call, since the cache does not keep the
    // reader.
    return cache.get (product, [&product] (const vardo::appkit::SettingsStore& store) {
        return static_cast<bool> (store.get (keys::view_lit_by_guitar, product.litByGuitarDefault));
    });
}
} // namespace tonewell::prefs
