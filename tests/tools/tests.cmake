# Tests that start the stand-in server binary: the support code knows where it is, and each such
# test builds it first.
target_compile_definitions(test_support PRIVATE
    VELT_STANDIN_SERVER_EXE="$<TARGET_FILE:velt-standin-server>")
foreach(name IN ITEMS standin_server_test standin_contract_test)
    if(TARGET ${name})
        add_dependencies(${name} velt-standin-server)
    endif()
endforeach()

# The real VeltDashboard restoring a session at the stand-in. Named *_it so the unit-test
# glob does not also register it bare; with a keychain build it runs under the keychain
# store's wrapper, so the token it reads sits in a private Secret Service.
add_executable(dashboard_e2e_it ${CMAKE_CURRENT_LIST_DIR}/dashboard_e2e_it.cpp)
target_link_libraries(dashboard_e2e_it PRIVATE test_support)
target_compile_definitions(dashboard_e2e_it PRIVATE
    VELT_DASHBOARD_EXE="$<TARGET_FILE:VeltDashboard>")
add_dependencies(dashboard_e2e_it VeltDashboard velt-standin-server)
velt_warnings(dashboard_e2e_it)
get_target_property(e2e_core_definitions core INTERFACE_COMPILE_DEFINITIONS)
if("VELT_HAVE_KEYCHAIN=1" IN_LIST e2e_core_definitions)
    add_test(NAME dashboard_e2e_it
        COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/../state/keychain_store_it.sh
            $<TARGET_FILE:dashboard_e2e_it> private)
else()
    add_test(NAME dashboard_e2e_it COMMAND dashboard_e2e_it)
endif()
set_tests_properties(dashboard_e2e_it PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ASSUME_STDERR_HAS_CONSOLE=1"
    SKIP_RETURN_CODE 77
    TIMEOUT 150)
