/*
 * Builds the line that tells which product runs in which format and host. Detection is kept apart
 * from the wording, so the text can be produced for any given host without running inside it.
 */
#include "products/HostDescription.h"

#include "processor/ProcessorFace.h"

namespace tonewell
{
namespace
{
juce::String wrapperName (int wrapperType)
{
    // The undefined type is what a CLAP build reports.
    static const char* const names[] = { "CLAP", "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity", "LV2" };
    // The names follow the order of JUCE's wrapper type values, which serve as the index. A value
    // outside the table gives an empty name.
    return wrapperType >= 0 && wrapperType < (int) std::size (names) ? juce::String (names[wrapperType]) : juce::String();
}
} // namespace

HostIdentity HostIdentity::detect()
{
    const juce::PluginHostType host;
    HostIdentity identity;
    identity.recognised = host.type != juce::PluginHostType::UnknownHost;
    identity.description = host.getHostDescription();
    identity.application = juce::File::getSpecialLocation (juce::File::hostApplicationPath);
    return identity;
}

juce::String hostDescription (const juce::String& productName, int wrapperType, const HostIdentity& host)
{
    const auto text = productName + "  " + wrapperName (wrapperType);
    // A standalone build is its own host, so no "in ..." part follows.
    if (wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        return text;
    if (host.recognised)
        return text + " in " + host.description;
    const auto program = host.application.getFileNameWithoutExtension();
    // An unrecognised host is named by its program file without the extension, and the line ends
    // after the format when that is empty too.
    return program.isNotEmpty() ? text + " in " + program : text;
}

juce::String hostDescription (const ProcessorFace& processor)
{
    return hostDescription (productName (processor.getProduct()), (int) processor.wrapperType, HostIdentity::detect());
}
} // namespace tonewell
