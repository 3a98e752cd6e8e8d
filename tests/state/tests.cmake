# The keychain store against a real Secret Service that its wrapper starts privately, and without
# any D-Bus session. Named *_it so the unit-test glob does not also register it bare.
find_package(Qt6Keychain QUIET)
if(Qt6Keychain_FOUND)
    add_executable(keychain_store_it ${CMAKE_CURRENT_LIST_DIR}/keychain_store_it.cpp)
    target_link_libraries(keychain_store_it PRIVATE test_support)
    velt_warnings(keychain_store_it)
    foreach(mode IN ITEMS private nobus)
        add_test(NAME keychain_store_it_${mode}
            COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/keychain_store_it.sh
                $<TARGET_FILE:keychain_store_it> ${mode})
        set_tests_properties(keychain_store_it_${mode} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ASSUME_STDERR_HAS_CONSOLE=1"
            SKIP_RETURN_CODE 77
            TIMEOUT 120)
    endforeach()
endif()
