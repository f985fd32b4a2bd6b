# The one install: `cmake --install <build> [--prefix P]` (P is /usr/local unless given) puts
#   P/bin                    the rig program Tonewell and the five amp programs;
#   P/lib/lv2, P/lib/vst3    the LV2 and VST3 bundles of the six plug-ins, where hosts look
#                            for them under that prefix; for P = ~/.local, ~/.lv2 and ~/.vst3,
#                            where hosts look for a user's own plug-ins;
#   P/share/quarrybell/Faces the amps' face art.
# Every installed program and plug-in finds the art from its own place (see
# src/appkit/InstallPrefix.h), so none needs a variable. Nothing is built here: the
# programs, the plug-ins and the art are built first (the `programs` target). What is
# installed is stripped of its symbol tables (the dynamic symbols hosts and the loader use
# stay); the build tree keeps them.
if(NOT TONEWELL_WITH_JUCE)
    return()
endif()

set(tw_program_names)
install(PROGRAMS "$<TARGET_FILE:Tonewell_Standalone>" DESTINATION bin)
list(APPEND tw_program_names "$<TARGET_FILE_NAME:Tonewell_Standalone>")
foreach(program IN LISTS TONEWELL_AMP_PROGRAMS)
    install(PROGRAMS "$<TARGET_FILE:${program}>" DESTINATION bin)
    list(APPEND tw_program_names "$<TARGET_FILE_NAME:${program}>")
endforeach()
install(CODE "set(TW_STRIP \"${CMAKE_STRIP}\")
set(TW_PROGRAM_NAMES \"${tw_program_names}\")
include(\"${CMAKE_CURRENT_LIST_DIR}/StripPrograms.cmake\")")

set(tw_lv2_bundles)
set(tw_vst3_binary_folders)
foreach(row IN LISTS TONEWELL_PLUGIN_TABLE)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 plugin)
    list(APPEND tw_lv2_bundles "$<TARGET_FILE_DIR:${plugin}_LV2>")
    list(APPEND tw_vst3_binary_folders "$<TARGET_FILE_DIR:${plugin}_VST3>")
endforeach()
# Where the bundles go depends on the prefix the install is given, known only then.
install(CODE "set(TW_STRIP \"${CMAKE_STRIP}\")
set(TW_LV2_BUNDLES \"${tw_lv2_bundles}\")
set(TW_VST3_BINARY_FOLDERS \"${tw_vst3_binary_folders}\")
include(\"${CMAKE_CURRENT_LIST_DIR}/InstallPlugins.cmake\")")

install(DIRECTORY "${TONEWELL_ART_FACTORY}/Faces" DESTINATION share/quarrybell)
