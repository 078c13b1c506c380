# Game test programs: tests/game/<folder>/*.cpp -> test_game_<folder>, linked with the game and
# the test harness in tests/support.
# The folder list is checked again at every build, so a new folder is picked up without a
# re-configure (and so is a new file inside one, see gumdrop_test_dir).
file(GLOB game_test_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/game/*")
file(GLOB_RECURSE support_srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp")
add_library(gumdrop_test_support STATIC ${support_srcs})
target_link_libraries(gumdrop_test_support PUBLIC gumdrop_game GTest::gtest gumdrop_options)
target_include_directories(gumdrop_test_support PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
target_compile_definitions(gumdrop_test_support PUBLIC GUMDROP_TEST_DATA_DIR="${GUMDROP_DATA_DIR}")
foreach(dir ${game_test_dirs})
  if(IS_DIRECTORY "${dir}")
    get_filename_component(module "${dir}" NAME)
    if(GUMDROP_TSAN AND NOT module STREQUAL "sidebyside")
      continue()  # the ThreadSanitizer build has only the side-by-side games
    endif()
    gumdrop_test_dir(game ${module} gumdrop_game gumdrop_test_support)
  endif()
endforeach()
if(NOT GUMDROP_TSAN)
  add_subdirectory(tools)
endif()
