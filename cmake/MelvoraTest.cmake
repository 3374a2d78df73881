# melvora_add_tests(DIR <dir> LIBS <targets...> [QT] [PREFIX <prefix>] [LABELS <labels...>]
#                   [LAUNCHER <command...>])
# Makes one test program per <name>_test.cpp in <dir>, named <prefix>_<name> (the prefix is
# the folder's name unless given). With LAUNCHER, CTest runs the program through that command
# (for example a private session bus around it). With QT the program runs with a
# QApplication on the offscreen platform (tests/support/qt_main.cpp); otherwise gtest's own main.
function(melvora_add_tests)
  cmake_parse_arguments(T "QT" "DIR;PREFIX" "LIBS;LABELS;LAUNCHER" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${T_DIR}/*_test.cpp)
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    if(T_PREFIX)
      set(sub ${T_PREFIX})
    else()
      get_filename_component(sub ${T_DIR} NAME)
    endif()
    set(target ${sub}_${name})
    add_executable(${target} ${src})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    if(T_QT)
      target_link_libraries(${target} PRIVATE ${T_LIBS} melvora_test_qtmain GTest::gtest GTest::gmock)
    else()
      target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
    endif()
    add_test(NAME ${target} COMMAND ${T_LAUNCHER} $<TARGET_FILE:${target}>)
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MELVORA_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures"
      TIMEOUT 600)
    if(T_LABELS)
      set_tests_properties(${target} PROPERTIES LABELS "${T_LABELS}")
    endif()
  endforeach()
endfunction()
