# What the include checks share; the check scripts (run with cmake -P) include this file.

# The #include lines of a source file, in order.
function(mirel_include_lines file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Ends a check: it fails with each finding on a line of its own under the heading, or says what
# passed.
function(mirel_report_includes findings heading passed)
  if(findings)
    string(REPLACE ";" "\n  " text "${findings}")
    message(FATAL_ERROR "${heading}:\n  ${text}")
  endif()
  message(STATUS "${passed}")
endfunction()
