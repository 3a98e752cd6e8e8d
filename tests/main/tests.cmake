# The real VeltDashboard started against the fake server. Named *_it so the unit-test glob does
# not also register it bare. With a keychain build it runs under the keychain store's wrapper,
# so the token it moves out of the settings file lands in a private Secret Service.
add_executable(startup_it ${CMAKE_CURRENT_LIST_DIR}/startup_it.cpp)
target_link_libraries(startup_it PRIVATE test_support)
target_compile_definitions(startup_it PRIVATE
    VELT_DASHBOARD_EXE="$<TARGET_FILE:VeltDashboard>")
add_dependencies(startup_it VeltDashboard)
velt_warnings(startup_it)
# Asks core rather than finding the package again: a second find_package in this scope fails.
get_target_property(core_definitions core INTERFACE_COMPILE_DEFINITIONS)
if("VELT_HAVE_KEYCHAIN=1" IN_LIST core_definitions)
    add_test(NAME startup_it
        COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/../state/keychain_store_it.sh
            $<TARGET_FILE:startup_it> private)
else()
    add_test(NAME startup_it COMMAND startup_it)
endif()
set_tests_properties(startup_it PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ASSUME_STDERR_HAS_CONSOLE=1"
    SKIP_RETURN_CODE 77
    TIMEOUT 150)
