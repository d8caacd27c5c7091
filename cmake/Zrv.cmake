# Shared compile settings and helpers for the project's targets.

set(ZRV_WARNINGS -Wall -Wextra)
set(ZRV_SAN_FLAGS "")
if(ZRV_SANITIZE STREQUAL "asan")
  set(ZRV_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(ZRV_SANITIZE STREQUAL "tsan")
  set(ZRV_SAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(ZRV_FUZZ)
  set(ZRV_SAN_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
endif()

function(zrv_apply_flags target)
  target_compile_options(${target} PRIVATE ${ZRV_WARNINGS} ${ZRV_SAN_FLAGS})
  target_link_options(${target} PRIVATE ${ZRV_SAN_FLAGS})
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_BYTEARRAY QT_DEPRECATED_WARNINGS)
endfunction()

# Test builds link the libraries shared: a hundred test programs then hold one copy of
# the resources and debug data instead of one each.
option(ZRV_SHARED_LIBS "Build the project's libraries as shared libraries" OFF)
if(ZRV_SHARED_LIBS)
  set(ZRV_LIBRARY_TYPE SHARED)
else()
  set(ZRV_LIBRARY_TYPE STATIC)
endif()

# zrv_library(name SOURCES ... LIBS ...): library of one folder.
function(zrv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} ${ZRV_LIBRARY_TYPE} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  zrv_apply_flags(${name})
  target_link_options(${name} INTERFACE ${ZRV_SAN_FLAGS})
endfunction()

# Each test runs in folders of its own below the build tree (tests/folders/own_folders.cpp):
# a temporary folder and a runtime folder, which it must leave as it found them, and a home
# with its settings and data folders, so that no test writes beside the user's files. A test
# that leaves a process running fails as well.
set(ZRV_TEST_FOLDERS ${PROJECT_BINARY_DIR}/test-folders)

# zrv_test(name SOURCES ... LIBS ... [LABELS ...] [ARGS ...]): QtTest executable run by CTest
# offscreen (with ARGS on its command line). Label "device" for a test of the link or the unit,
# "threads" for any other test that starts threads of the program (the link's worker, the
# graph's painting helpers): ThreadSanitizer runs both. The machine's system-wide settings
# (/etc/xdg) are out of sight; each test makes the user settings it reads.
function(zrv_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;ARGS" ${ARGN})
  if(ZRV_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt5::Test)
  zrv_apply_flags(${name})
  target_compile_definitions(${name} PRIVATE ZRV_SCREENSHOT_ROOT="${PROJECT_BINARY_DIR}/screenshots")
  # The scaled skin pictures the tests make go to the build folder, not the user's cache.
  add_test(NAME ${name} COMMAND zrv_own_folders ${ZRV_TEST_FOLDERS} $<TARGET_FILE:${name}> ${ARG_ARGS})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CACHE_HOME=${PROJECT_BINARY_DIR}/test-cache;XDG_CONFIG_DIRS=${PROJECT_BINARY_DIR}/tests/no-system-settings;ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1;TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp"
    TIMEOUT 300)
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# zrv_fuzzer(name SOURCES ... LIBS ... CORPUS dir [DICT file] [MAX_LEN bytes]): libFuzzer target,
# run briefly by CTest (inputs up to MAX_LEN bytes, libFuzzer's own choice when not given).
set(ZRV_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs under CTest")
function(zrv_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS;DICT;MAX_LEN" "SOURCES;LIBS" ${ARGN})
  if(NOT ZRV_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE ${ZRV_WARNINGS} -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  set(args -max_total_time=${ZRV_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048)
  if(ARG_DICT)
    list(APPEND args -dict=${ARG_DICT})
  endif()
  if(ARG_MAX_LEN)
    list(APPEND args -max_len=${ARG_MAX_LEN})
  endif()
  list(APPEND args ${work})
  if(ARG_CORPUS)
    list(APPEND args ${ARG_CORPUS})
  endif()
  add_test(NAME ${name}_prepare COMMAND ${CMAKE_COMMAND} -E make_directory ${work})
  add_test(NAME ${name} COMMAND ${name} ${args})
  set_tests_properties(${name} PROPERTIES DEPENDS ${name}_prepare
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_DIRS=${PROJECT_BINARY_DIR}/tests/no-system-settings;ASAN_OPTIONS=detect_leaks=0" LABELS fuzz TIMEOUT 600)
endfunction()

# zrv_seed_corpus(writer corpus SOURCES ... LIBS ...): in the fuzz build, a program that
# writes a fuzz seed corpus, run at build time by the target `corpus` into the folder
# ${corpus_dir} (set for the caller).
function(zrv_seed_corpus writer corpus)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ZRV_FUZZ)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${corpus})
  add_executable(${writer} ${ARG_SOURCES})
  target_link_libraries(${writer} PRIVATE ${ARG_LIBS})
  zrv_apply_flags(${writer})
  add_custom_command(OUTPUT ${dir}.stamp
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:${writer}> ${dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${dir}.stamp
    DEPENDS ${writer}
    COMMENT "Generating the ${corpus} corpus")
  add_custom_target(${corpus} ALL DEPENDS ${dir}.stamp)
  set(${corpus}_dir ${dir} PARENT_SCOPE)
endfunction()

# zrv_folder_library(name LIBS ...): library of every source file of the folder.
function(zrv_folder_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  set(has_cpp FALSE)
  foreach(s ${srcs})
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(NOT has_cpp)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  zrv_library(${name} SOURCES ${srcs} LIBS ${ARG_LIBS})
  # The list is globbed again at build time; when it changes, drop moc's timestamp so
  # that new headers are scanned (moc misses them in a library that had no code yet).
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
  set(old_list "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old_list)
  endif()
  if(NOT old_list STREQUAL "${srcs}")
    file(WRITE ${list_file} "${srcs}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
endfunction()
