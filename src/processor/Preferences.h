#pragma once

namespace tonewell
{
struct Product;
}

// Per-product preferences that are read often, each read once per product name from the
// product's settings store and then served from a process-wide cache. Every function
// returns the address of the cached value: it never moves for the life of the process,
// so the audio side may keep it, and writers store into it before saving the key.
namespace tonewell::prefs
{
// "hum_mains": 0 off, 1 = 50 Hz, 2 = 60 Hz, 3 = automatic.
int* humMains (const Product& product);

// "hum_last_on", the mode the remover returns to: 1 = 50 Hz, 2 = 60 Hz, 3 = automatic.
int* humLastOn (const Product& product);

// "hum_width_playing" (0.25, 0.5, 1, 2, 4 Hz), "hum_width_quiet" (1, 3, 6 Hz) and
// "hum_up_to" (1200, 2000, 3200, 4800, 6400 Hz), snapped to their lists.
float* humWidthPlaying (const Product& product);
float* humWidthQuiet (const Product& product);
float* humUpTo (const Product& product);

// "view_lit_by_guitar", with the product record's default when the file has none.
bool* litByGuitar (const Product& product);

// The entry of `list` nearest to `value`; a value halfway between two entries takes the
// smaller one, and a value that is not a number the first entry.
float snapToList (float value, const float* list, int count) noexcept;
} // namespace tonewell::prefs
