# Tests of the services the windows stand on: the settings store, the error
# report with its guarded handlers, and the shared utilities.
quillon_add_test(test_settings SOURCES test_settings.cpp LIBS quillon_shell_base)
quillon_add_test(test_error_report SOURCES test_error_report.cpp LIBS quillon_shell_base)
quillon_add_test(test_main_utilities SOURCES test_main_utilities.cpp LIBS quillon_shell)
# The test knows which kind of build it checks.
target_compile_definitions(test_main_utilities PRIVATE
    $<$<BOOL:${QUILLON_DEVELOPMENT_RUN}>:QUILLON_DEVELOPMENT_RUN>)
