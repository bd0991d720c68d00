# Runs the picture generator into a fresh folder and compares its output byte for byte with the
# committed photographs: proves that the generator is deterministic and that the committed
# files are its output.
#   cmake -DGENERATOR=make_pictures -DOUT=folder -DCOMMITTED=assets/pictures -P remake_pictures.cmake
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${GENERATOR}" "${OUT}" RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "make_pictures failed: ${status}")
endif()

file(GLOB made RELATIVE "${OUT}" "${OUT}/*.jpg")
file(GLOB committed RELATIVE "${COMMITTED}" "${COMMITTED}/*.jpg")
list(SORT made)
list(SORT committed)
if(NOT made STREQUAL committed)
    message(FATAL_ERROR "the generator made [${made}], the tree holds [${committed}]")
endif()
list(LENGTH made count)
if(NOT count EQUAL 16)
    message(FATAL_ERROR "expected 16 photographs, found ${count}")
endif()

set(different "")
foreach(name IN LISTS made)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/${name}" "${COMMITTED}/${name}"
        RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
        list(APPEND different ${name})
    endif()
endforeach()
if(different)
    message(FATAL_ERROR "remade photographs differ from the committed ones: ${different}")
endif()
