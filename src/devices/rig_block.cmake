# The captured-device block: pack selection, clean-match bookkeeping and the background
# measurements it hands back to the message thread.
list(APPEND DEVICES_SOURCES CapturedBlock.cpp)
