# melvora_add_tests(DIR <dir> LIBS <targets...> [QT] [PREFIX <prefix>] [LABELS <labels...>]
#                   [LAUNCHER <command...>] [SOUND_SERVER <name>_test...])
# Makes one test program per <name>_test.cpp in <dir>, named <prefix>_<name> (the prefix is
# the folder's name unless given). With LAUNCHER, CTest runs the program through that command
# (for example a private session bus around it). With QT the program runs with a
# QApplication on the offscreen platform (tests/support/qt_main.cpp); otherwise gtest's own main.
# The programs named in SOUND_SERVER play to or record from a real sound server: each runs with
# a private server of its own (scripts/pulse-test-server.sh run), so they run side by side, and
# carries the label "real_server" (the programs that start their own servers add it themselves).
function(melvora_add_tests)
  cmake_parse_arguments(T "QT" "DIR;PREFIX" "LIBS;LABELS;LAUNCHER;SOUND_SERVER" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${T_DIR}/*_test.cpp)
  set(made)
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    list(APPEND made ${name})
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
    set(server_launcher)
    set(labels ${T_LABELS})
    if(name IN_LIST T_SOUND_SERVER)
      set(server_launcher ${PROJECT_SOURCE_DIR}/scripts/pulse-test-server.sh run)
      list(APPEND labels real_server)
    endif()
    add_test(NAME ${target} COMMAND ${server_launcher} ${T_LAUNCHER} $<TARGET_FILE:${target}>)
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MELVORA_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures"
      TIMEOUT 600)
    if(labels)
      set_tests_properties(${target} PROPERTIES LABELS "${labels}")
    endif()
  endforeach()
  foreach(name ${T_SOUND_SERVER})
    if(NOT name IN_LIST made)
      message(FATAL_ERROR "SOUND_SERVER names ${name}, which has no ${name}.cpp in ${T_DIR}")
    endif()
  endforeach()
endfunction()
