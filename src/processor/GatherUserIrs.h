#pragma once

namespace tonewell
{
struct Product;

// Once per installation (remembered in the product's settings as "irs_gathered") and at
// most once per process, copies the user's responses from the product's old IR folder
// into the shared one; writes nothing when there is no old folder. Safe to call from
// several processors at once.
void gatherUserIrs (const Product& product);
} // namespace tonewell
