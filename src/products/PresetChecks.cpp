/*
 * Checks the impulse responses embedded in a preset tree and stops at the first problem, returned
 * as a sentence to show the user.
 */
#include "products/PresetChecks.h"

#include "cabinet/IrFileCheck.h"

namespace tonewell::presetChecks
{
namespace
{
const juce::Identifier embeddedType ("EmbeddedIRs");
const juce::Identifier dataKey ("data");

juce::String lowerFirst (const juce::String& text)
{
    return text.isEmpty() ? text : text.substring (0, 1).toLowerCase() + text.substring (1);
}
} // namespace

juce::String embeddedIrProblem (const juce::ValueTree& tree)
{
    int count = 0;
    for (const auto& child : tree)
    {
        // Other children are ignored, so a preset without embedded responses passes.
        if (! child.hasType (embeddedType))
            continue;
        for (const auto& ir : child)
        {
            // The count runs across all matching children together, and the fifth response is
            // refused before its data is looked at.
            if (++count > maxEmbeddedIrs)
                return "It carries more impulse responses than any preset, so it is damaged or is not a preset.";
            const auto* bytes = ir.getProperty (dataKey).getBinaryData();
            // The pointer is null when the property is missing or holds something other than
            // binary data.
            if (bytes == nullptr)
                return "Its impulse response is damaged.";
            // The checker's own sentence follows a colon here, hence the lowered first letter.
            if (const auto problem = IrFileCheck::problemWith (bytes->getData(), bytes->getSize()); problem.isNotEmpty())
                return "Its impulse response cannot be used: " + lowerFirst (problem);
        }
    }
    return {};
}
} // namespace tonewell::presetChecks
