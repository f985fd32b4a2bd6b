# The captured-device block: pack selection, clean-match bookkeeping and the background
# measurements it hands back to the message thread.
list(APPEND DEVICES_SOURCES CapturedBlock.cpp)
# The sanitized processor and render programs compile this source themselves in place of
# the library's object, so it stays an object of its own, out of the unity batches.
set_source_files_properties(CapturedBlock.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
