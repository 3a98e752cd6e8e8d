# The stand-in server test starts the server binary: build it first.
if(TARGET velt-standin-server AND TARGET standin_server_test)
    add_dependencies(standin_server_test velt-standin-server)
endif()
