# The tests' temporary folders below ROOT, one for each of TESTS (comma-separated).
# STEP "before": makes them and notes what they hold. STEP "after": fails, naming each,
# when they hold anything that was not there before, that is what a test left behind.
# Qt's own runtime folder ("runtime-" and the user's name, made in the temporary folder
# when XDG_RUNTIME_DIR is not set) is meant to stay and is not counted.
string(REPLACE "," ";" tests "${TESTS}")
set(noted "${ROOT}.before")

function(list_entries out)
  # What each folder holds; the pattern takes hidden entries too.
  file(GLOB entries LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*/*")
  list(FILTER entries EXCLUDE REGEX "^[^/]+/runtime-[^/]+$")
  list(SORT entries)
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

if(STEP STREQUAL "before")
  foreach(test ${tests})
    file(MAKE_DIRECTORY "${ROOT}/${test}")
  endforeach()
  list_entries(entries)
  file(WRITE "${noted}" "${entries}")
elseif(STEP STREQUAL "after")
  set(before "")
  if(EXISTS "${noted}")
    file(READ "${noted}" before)
  endif()
  list_entries(entries)
  set(left "")
  foreach(entry ${entries})
    list(FIND before "${entry}" at)
    if(at LESS 0)
      string(APPEND left "\n  ${ROOT}/${entry}")
    endif()
  endforeach()
  if(left)
    message(FATAL_ERROR "Left in the tests' temporary folders:${left}")
  endif()
  message(STATUS "The tests' temporary folders hold nothing new.")
else()
  message(FATAL_ERROR "STEP must be before or after")
endif()
