/*
 * Builds processors for tests and moves their state in and out as host blobs. A blob runs from
 * containerFor through restore into the processor, and comes back through blobOf and treeOf as a
 * tree to inspect. Parameter helpers work in plain units, not the normalised 0 to 1 range.
 */
#pragma once

#include "processor/AmpProcessor.h"

#include <deque>
#include <memory>
#include <string>

namespace statetest
{
namespace tw = tonewell;

inline std::unique_ptr<tw::AmpProcessor> makeProcessor (const tw::Product& product,
                                                      juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3)
{
    // The AudioProcessor constructor picks up this type, so it must be set before construction and
    // reset afterwards, or a later processor built on this thread would inherit it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto p = std::make_unique<tw::AmpProcessor> (product);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return p;
}

// A product record like the rig's under another name; names live as long as the process.
inline tw::Product productNamed (const std::string& name)
{
    // A deque's push_back leaves existing elements in place, so name pointers handed out earlier
    // stay valid; a growing vector could move short strings and leave them dangling.
    static std::deque<std::string> names;
    names.push_back (name);
    tw::Product p = tw::rigProduct();
    p.name = names.back().c_str();
    return p;
}

inline tw::Product bassProduct()
{
    tw::Product p = productNamed ("State Test Bass");
    p.isBass = 1;
    p.extendLayout = nullptr;
    p.defaultCabText = nullptr; // the rig's drawn cabinet is a guitar cabinet
    return p;
}

inline float plainValue (tw::AmpProcessor& p, const char* id)
{
    return p.getParameterTree().getRawParameterValue (id)->load();
}

inline void setPlain (tw::AmpProcessor& p, const char* id, float value)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline juce::MemoryBlock blobOf (tw::AmpProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// The XML text of a blob (without the container).
inline juce::String textOf (const juce::MemoryBlock& blob)
{
    // Nine bytes are the 8-byte header plus the closing zero, so a 20-byte blob yields 11 bytes of
    // text.
    if (blob.getSize() < 9)
        return {};
    return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, static_cast<int> (blob.getSize()) - 9);
}

inline juce::ValueTree treeOf (const juce::MemoryBlock& blob)
{
    // Text that does not parse gives an invalid tree, whose properties read as void.
    auto xml = juce::parseXML (textOf (blob));
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

// A container around `text`: magic, length field (the text's length unless given), text, 0.
inline juce::MemoryBlock containerFor (const juce::String& text, juce::int64 lengthField = -1, juce::uint32 magic = 0x21324356)
{
    juce::MemoryOutputStream out;
    const auto utf8 = text.toStdString();
    out.writeInt (static_cast<int> (magic));
    // Only -1 selects the real length; 0 and -5 are written as given, which lets tests forge bad
    // headers.
    out.writeInt (static_cast<int> (lengthField >= 0 || lengthField < -1 ? lengthField : static_cast<juce::int64> (utf8.size())));
    out.write (utf8.data(), utf8.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock containerFor (const juce::ValueTree& tree)
{
    return containerFor (tree.toXmlString (juce::XmlElement::TextFormat().singleLine()));
}

inline void restore (tw::AmpProcessor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
}
} // namespace statetest
