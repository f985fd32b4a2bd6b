/*
 * Hands each connection call to JUCE's object and returns its result unchanged; connection is used
 * unchecked, so it must not be null here.
 */
#include "au/vst3/ConnectionForward.h"

namespace tonewell::au::vst3
{
using namespace Steinberg;

tresult PLUGIN_API ConnectionForward::connect (Vst::IConnectionPoint* other)
{
    return connection->connect (other);
}

tresult PLUGIN_API ConnectionForward::disconnect (Vst::IConnectionPoint* other)
{
    return connection->disconnect (other);
}

tresult PLUGIN_API ConnectionForward::notify (Vst::IMessage* message)
{
    return connection->notify (message);
}
} // namespace tonewell::au::vst3
