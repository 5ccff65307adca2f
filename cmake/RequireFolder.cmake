# cmake -DDIR=<folder> -P RequireFolder.cmake: fails with one clear line when
# the folder is missing.
cmake_minimum_required(VERSION 3.20)
if(NOT IS_DIRECTORY "${DIR}")
  message(FATAL_ERROR "Missing folder ${DIR}: the save fixtures are part of the shared material that sits beside "
                      "the project (../shared/fixtures); the suites skip the tests that read them.")
endif()
