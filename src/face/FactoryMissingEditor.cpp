/*
 * Builds the missing-folder message and paints it as a title above a wrapped body. The message is
 * one string whose first line serves as the title, so its line breaks are part of the layout.
 * Painting rebuilds it each time, which asks for the folder list again.
 */
#include "face/FactoryMissingEditor.h"

#include "cabinet/IrFolders.h"
#include "editor/UiText.h"
#include "processor/ProcessorFace.h"
#include "processor/Product.h"

namespace tonewell::ui
{
juce::String missingFolderMessage (const char* name)
{
    juce::StringArray folders;
    for (const auto& folder : device::factoryFolder())
        folders.add (folder.getFullPathName());

    return juce::String (name != nullptr ? name : "")
           + " cannot find its data folder.\n\n"
             "The packs, the cabinets and the pictures the Quarrybell amps play are installed once, "
             "in a folder they share, and it is not there. It belongs "
           + (folders.size() > 1 ? "in one of these places" : "here") + ":\n\n"
           + folders.joinIntoString ("\n")
           + "\n\n"
             "Install Tonewell from its build folder: cmake --install build (as root, for everyone) or "
             "cmake --install build --prefix ~/.local (for you alone) puts the programs, the plug-ins and "
             "the pictures where they find each other. To read the pictures from another folder, start "
             "the program or the host with TONEWELL_FACTORY_DIR set to it.";
}

// Only the address of the processor's product is kept, so the product must outlive this editor.
FactoryMissingEditor::FactoryMissingEditor (ProcessorFace& processor)
    : juce::AudioProcessorEditor (processor), product (&processor.getProduct())
{
    setSize (720, 420);
}

void FactoryMissingEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff08080d));

    // Margins are 48 at each side and 40 above and below, so 720 x 420 leaves 624 x 340 for text.
    const int width = juce::jmax (getWidth() - 96, 0);
    const int height = juce::jmax (getHeight() - 80, 0);
    if (width == 0 || height == 0)
        return;

    const auto message = missingFolderMessage (product != nullptr ? product->name : nullptr);
    const auto title = message.upToFirstOccurrenceOf ("\n", false, false);
    // The trim removes the second line break of the pair that ends the title.
    const auto body = message.fromFirstOccurrenceOf ("\n", false, false).trim();

    const int titleHeight = juce::jmin (height, 34);
    g.setColour (juce::Colour (0xffece9f6));
    g.setFont (font (22.0f));
    g.drawText (title, 48, 40, width, titleHeight, juce::Justification::centredLeft, true);

    // The title and gap are capped by the space left, so no height goes negative. At full size
    // rest is 306, the gap 14, and the body gets 292 from y = 88.
    const int rest = height - titleHeight;
    const int gap = juce::jmin (rest, 14);
    g.setColour (juce::Colour (0xffa6a2bd));
    g.setFont (font (16.0f));
    g.drawFittedText (body, 48, 40 + titleHeight + gap, width, rest - gap, juce::Justification::topLeft, 20, 1.0f);
}
} // namespace tonewell::ui
