# Whole-program performance: the game against the floor (what any GLFW +
# OpenGL + OpenAL game must do) and against the same frame drawn with SFML and
# with LOVE. bench/run.sh runs them all under a swap-counting probe.
set(VX_PEERS_DIR ${CMAKE_CURRENT_LIST_DIR}/peers)
set(VX_PEERS_OUT ${CMAKE_BINARY_DIR}/bench/peers)

# Counts buffer swaps inside any measured program (LD_PRELOAD).
add_library(swap_probe MODULE ${VX_PEERS_DIR}/swap_probe.c)
target_link_libraries(swap_probe PRIVATE ${CMAKE_DL_LIBS} X11)
set_target_properties(swap_probe PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${VX_PEERS_OUT})

add_executable(probe_run ${VX_PEERS_DIR}/probe_run.c)

add_executable(floor ${VX_PEERS_DIR}/floor.c)
target_link_libraries(floor PRIVATE PkgConfig::GLFW3 PkgConfig::OPENAL OpenGL::GL m)

# The game with the program entry's start-up, a forced full well, a naive
# device and the replay of recorded play; it finds its data beside itself.
add_executable(vorblin_bench ${VX_PEERS_DIR}/vorblin_bench.cpp)
target_link_libraries(vorblin_bench PRIVATE vx_game vx_bench_draw_count)
add_custom_command(TARGET vorblin_bench POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/data ${VX_PEERS_OUT}/data)
add_dependencies(vorblin_bench game_data)

set_target_properties(probe_run floor vorblin_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VX_PEERS_OUT})

pkg_check_modules(SFML QUIET IMPORTED_TARGET sfml-graphics sfml-audio)
if(SFML_FOUND)
  add_executable(sfml_peer ${VX_PEERS_DIR}/sfml_peer.cpp)
  target_link_libraries(sfml_peer PRIVATE PkgConfig::SFML)
  set_target_properties(sfml_peer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VX_PEERS_OUT})
endif()
