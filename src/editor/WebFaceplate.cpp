/*
 * Writes the palette and then a picture of the editor into a folder, either at once or after a
 * delay. The delayed route calls the direct one and puts its problem text on the log, since nobody
 * is left to take a return value. Because theme.json is written first, a failure there ends the
 * export before the old picture is touched.
 */
#include "editor/WebFaceplate.h"

#include "constants/Palette.h"
#include "editor/AmpEditor.h"

namespace tonewell
{
namespace
{
juce::var argb (juce::Colour c)
{
    // The hex text drops leading zeros, so 0x0a112233 would come out as "a112233"; the padding
    // keeps eight digits.
    return "0x" + juce::String::toHexString (static_cast<juce::int64> (c.getARGB())).paddedLeft ('0', 8);
}
} // namespace

void WebFaceplate::exportAfterOpening (AmpEditor& editor, const juce::File& folder, int delayMs)
{
    // The editor can be closed during the delay; the pointer then turns null and the callback does
    // nothing.
    juce::Component::SafePointer<AmpEditor> alive (&editor);
    juce::Timer::callAfterDelay (delayMs, [alive, folder] {
        if (auto* e = alive.getComponent())
        {
            const auto problem = exportNow (*e, folder);
            if (problem.isNotEmpty())
                juce::Logger::writeToLog ("Faceplate export: " + problem);
        }
    });
}

juce::var WebFaceplate::themeObject()
{
    auto* theme = new juce::DynamicObject();
    const std::pair<const char*, juce::Colour> colours[] = {
        { "orange", theme::orange }, { "violet", theme::violet }, { "lilac", theme::lilac },   { "tx", theme::tx },
        { "txDim", theme::txDim },   { "txFaint", theme::txFaint }, { "panel", theme::panel }, { "panel2", theme::panel2 },
        { "bezel", theme::bezel },   { "ground", theme::ground },   { "hair", theme::hair },   { "hair2", theme::hair2 },
        { "capTop", theme::capTop }, { "capBottom", theme::capBottom }, { "spectrum", theme::spectrum },
    };
    for (const auto& [name, colour] : colours)
        theme->setProperty (name, argb (colour));
    juce::Array<juce::var> nodes;
    for (const auto& c : theme::eqNode)
        nodes.add (argb (c));
    theme->setProperty ("eqNode", nodes);
    theme->setProperty ("offAlpha", theme::offOpacity);
    return juce::var (theme);
}

juce::String WebFaceplate::exportNow (AmpEditor& editor, const juce::File& folder)
{
    if (! folder.createDirectory())
        return "Could not create the folder " + folder.getFullPathName();

    // The snapshot below takes the editor's bounds as they stand, so both calls have to come
    // before it.
    editor.applyLayoutSize();
    editor.resized();

    auto* root = new juce::DynamicObject();
    root->setProperty ("theme", themeObject());
    if (! folder.getChildFile ("theme.json").replaceWithText (juce::JSON::toString (juce::var (root))))
        return "Could not write theme.json into " + folder.getFullPathName();

    const auto picture = folder.getChildFile ("faceplate.png");
    // A file output stream opens an existing file at its end, so without the delete a new picture
    // would be appended to the old one.
    picture.deleteFile();
    juce::FileOutputStream out (picture);
    juce::PNGImageFormat png;
    if (! out.openedOk() || ! png.writeImageToStream (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f), out))
        return "Could not write " + picture.getFullPathName();
    return {};
}
} // namespace tonewell
