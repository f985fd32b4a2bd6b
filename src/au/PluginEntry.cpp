// The entry of one plug-in of the bundle. Each LV2 and VST3 binary is built with its
// product's code; the factory layer turns the code into that product's processor.
#include "au/MessageThreadSleep.h"
#include "au/QuietAssertions.h"
#include "au/lv2/ProcessorHandOver.h"
#include "products/ProductRegistry.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    tonewell::au::QuietAssertions::installForRelease();
    tonewell::au::MessageThreadSleep::install();
    // The wrapper has already set its own type as the current one.
    auto* processor = tonewell::products::createForCode (TONEWELL_PRODUCT_CODE, juce::PluginHostType::jucePlugInClientCurrentWrapperType).release();
    tonewell::au::lv2::ProcessorHandOver::record (processor);
    return processor;
}
