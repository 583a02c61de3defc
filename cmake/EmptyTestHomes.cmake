# The setup test test_homes: every test's home folder in HOMES empty again (its .config
# folder alone), so that no run of CTest sees what an earlier one left.
file(GLOB homes LIST_DIRECTORIES true "${HOMES}/*")
foreach(home ${homes})
  file(REMOVE_RECURSE ${home})
  file(MAKE_DIRECTORY ${home}/.config)
endforeach()
