# Fails when README holds more than MOST lines: the rest belongs in docs/.
file(STRINGS "${README}" lines)
list(LENGTH lines count)
if(count GREATER MOST)
    message(FATAL_ERROR "README.md has ${count} lines, more than ${MOST}: move detail into docs/")
endif()
message(STATUS "README.md: ${count} lines")
