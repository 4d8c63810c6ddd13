# The version is set once, in CMakeLists.txt; the Debian changelog, the AppStream release and the
# manual page each repeat it and must follow.
add_test(NAME release_versions
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/versions_check.sh ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR})
