# The window's tests, where the window is built: its widgets on Qt's offscreen platform, its command
# line beside the renderer's, and the real window under Xvfb or Weston.
plant_test(app_test app/main_window_test.cpp app/no_window_reason_test.cpp app/command_line_test.cpp
           app/kept_growth_test.cpp app/paced_press_test.cpp app/zoom_view_test.cpp app/view_redraw_test.cpp
           app/window_zoom_test.cpp)
target_link_libraries(app_test PRIVATE plant_window plant_png_reader plant_gif_reader)
target_compile_definitions(app_test PRIVATE PLANT_RENDER="$<TARGET_FILE:plant-render>" PLANT="$<TARGET_FILE:plant>")
add_dependencies(app_test plant-render plant)

# The real window under Xvfb and a window manager, driven with xdotool, against plant-render.
add_test(NAME WindowEndToEnd
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_end_to_end.sh $<TARGET_FILE:plant> $<TARGET_FILE:plant-render>
                 ${CMAKE_CURRENT_BINARY_DIR}/window-end-to-end)
set_tests_properties(WindowEndToEnd PROPERTIES TIMEOUT 120)

# The window ended every way it can be: signals, a lost display, destroyed from outside, none at all.
add_test(NAME WindowEndsCleanly
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_ends_cleanly.sh $<TARGET_FILE:plant>
                 ${CMAKE_CURRENT_BINARY_DIR}/window-ends-cleanly)
set_tests_properties(WindowEndsCleanly PROPERTIES TIMEOUT 180)

# The window under Wayland, in Weston's headless compositor through Qt's Wayland platform plugin.
add_test(NAME WindowUnderWayland
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_under_wayland.sh $<TARGET_FILE:plant>
                 ${CMAKE_CURRENT_BINARY_DIR}/window-under-wayland)
set_tests_properties(WindowUnderWayland PROPERTIES TIMEOUT 60)

# The window's picture kept (Ctrl+S, Ctrl+C), a drawing stopped with Esc, both redrawn by
# plant-render --replay; the window fitting roomy and small screens at two device pixels a pixel.
add_test(NAME WindowKeepsAndRedraws
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_keeps_and_redraws.sh $<TARGET_FILE:plant> $<TARGET_FILE:plant-render>
                 ${CMAKE_CURRENT_BINARY_DIR}/window-keeps-and-redraws)
set_tests_properties(WindowKeepsAndRedraws PROPERTIES TIMEOUT 180)

# The window on a screen with two device pixels to a logical one; a skip there would be a failure.
add_test(NAME MainWindowAtDoubleResolution COMMAND app_test --gtest_filter=MainWindowTest.DrawsAtDeviceResolution)
set_tests_properties(MainWindowAtDoubleResolution PROPERTIES TIMEOUT 120 FAIL_REGULAR_EXPRESSION "SKIPPED"
                     ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2")
# And with one and a half, as a laptop at 150 %: a canvas pixel is still a device pixel.
add_test(NAME MainWindowAtFractionalResolution COMMAND app_test --gtest_filter=MainWindowTest.DrawsAtDeviceResolution)
set_tests_properties(MainWindowAtFractionalResolution PROPERTIES TIMEOUT 120 FAIL_REGULAR_EXPRESSION "SKIPPED"
                     ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1.5")
# Zoomed there too, where the pointer and the view's corner fall between device pixels and the small
# screen shifts the picture's home.
add_test(NAME WindowZoomAtFractionalResolution
         COMMAND app_test --gtest_filter=WindowZoomTest.TheViewShownIsTheCoresViewOfThatRectangle)
set_tests_properties(WindowZoomAtFractionalResolution PROPERTIES TIMEOUT 120
                     ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1.5")

# Both programs say their version and their exit statuses without a display.
add_test(NAME PlantVersion COMMAND env -u DISPLAY -u QT_QPA_PLATFORM $<TARGET_FILE:plant> --version)
set_tests_properties(PlantVersion PROPERTIES PASS_REGULAR_EXPRESSION "^plant ${PROJECT_VERSION}")
add_test(NAME PlantHelp COMMAND env -u DISPLAY -u QT_QPA_PLATFORM $<TARGET_FILE:plant> --help)
set_tests_properties(PlantHelp PROPERTIES PASS_REGULAR_EXPRESSION "\nUsage: plant \\[OPTIONS\\].*Exit status")
