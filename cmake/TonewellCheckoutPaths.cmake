# The folders tests and benchmarks read at run time (tests/support/CheckoutPaths.h). Only
# this library's one generated source holds them: a path given to every test file as a
# definition would change its preprocessed text, and a clone in another folder would then
# miss the compiler cache for all of them.
set(TONEWELL_NAM_FIXTURES "${PROJECT_SOURCE_DIR}/../shared/nam" CACHE PATH
    "Folder with the NAM example models and their reference outputs")
configure_file("${PROJECT_SOURCE_DIR}/tests/support/CheckoutPaths.cpp.in"
    "${PROJECT_BINARY_DIR}/generated/CheckoutPaths.cpp" @ONLY)
add_library(tw_checkout_paths STATIC "${PROJECT_BINARY_DIR}/generated/CheckoutPaths.cpp"
    "${PROJECT_SOURCE_DIR}/tests/support/CheckoutPaths.cpp")
target_include_directories(tw_checkout_paths PUBLIC "${PROJECT_SOURCE_DIR}/tests/support")
target_link_libraries(tw_checkout_paths PRIVATE tw_warnings)

# tw_build_path(<out> <path>): a definition's value for <path>, a file or folder of the build
# tree (generator expressions allowed): an expression giving it at run time from its place
# relative to the build tree (tonewell::test::inBuildDir, so the file needs CheckoutPaths.h),
# which keeps the clone's folder out of the object. Also for a row of a generated table.
function(tw_build_path out path)
    set(${out} "::tonewell::test::inBuildDir(\"$<PATH:RELATIVE_PATH,${path},${CMAKE_BINARY_DIR}>\")" PARENT_SCOPE)
endfunction()
