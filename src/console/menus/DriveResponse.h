#pragma once

namespace tonewell
{
class AmpProcessor;
struct Product;
} // namespace tonewell

namespace tonewell::face
{
// Whether the console's DRIVE knob turns smoothly or in steps: a setting of the product's
// settings store ("drive_steps"), with "preamp_smooth" kept as its opposite. Message thread.
class DriveResponse
{
public:
    // The stored choice; false (smoothly) when none was stored.
    static bool stored (const Product& product);

    // Stores the choice and brings "preamp_smooth" in line inside one workspace gesture, so
    // a change of the parameter is one undo step.
    static void choose (AmpProcessor& processor, bool steps);

    // Sets "preamp_smooth" to the opposite of `steps` when it is not already; nothing for
    // a product without it.
    static void apply (AmpProcessor& processor, bool steps);
};
} // namespace tonewell::face
