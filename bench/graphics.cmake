# The graphics benchmark: one frame of the game's shape through the drawing
# context and the batching device, against one glBegin/glEnd per primitive.
# It opens a real window: run it on a display (xvfb-run on a headless machine).
# GL draw calls are counted by wrapping the two draw entry points.
add_executable(graphics_frame_bench ${CMAKE_CURRENT_LIST_DIR}/graphics_frame.cpp)
target_link_libraries(graphics_frame_bench PRIVATE vx_bench_main vx_graphics vx_bench_draw_count)
