# orvendel_gtest_program(TARGET TIMEOUT): CTest runs TARGET's tests, each
# within TIMEOUT seconds. Natively each test is a CTest test of its own; under
# an emulator (wine) every start costs seconds, so the program runs once with
# all its tests, within ten times that.
function(orvendel_gtest_program target timeout)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
    math(EXPR whole "${timeout} * 10")
    set_tests_properties(${target} PROPERTIES TIMEOUT ${whole})
  else()
    gtest_discover_tests(${target} PROPERTIES TIMEOUT ${timeout})
  endif()
endfunction()
