# The windows, driven the way a user drives them.
quillon_add_test(test_form1 SOURCES test_form1.cpp WindowTestHelpers.h LIBS quillon_shell)
quillon_add_test(test_validation_run SOURCES test_validation_run.cpp WindowTestHelpers.h LIBS quillon_shell)
quillon_add_test(test_splash SOURCES test_splash.cpp WindowTestHelpers.h LIBS quillon_shell)
quillon_add_test(test_list_journeys SOURCES test_list_journeys.cpp WindowTestHelpers.h LIBS quillon_shell)
quillon_add_test(test_hostile_input SOURCES test_hostile_input.cpp WindowTestHelpers.h LIBS quillon_shell)
