# The sources of the drawing core and the press that the programs and the page compile alike, so
# that the native build and the page's build cannot drift apart. `here` is the src directory. Each
# build adds what only it has: the native one the trace digest (Nettle), the portable pow the
# profile table is checked against, and the signal handling; the page its own files.
set(plant_shared_core_sources
  ${here}/failure/failure_words.cpp
  ${here}/failure/framed_failure.cpp
  ${here}/failure/system_words.cpp
  ${here}/failure/shown_text.cpp
  ${here}/failure/thrown_failure.cpp
  ${here}/numeric/integer_conversion.cpp
  ${here}/numeric/clock.cpp
  ${here}/numeric/float_text.cpp
  ${here}/canvas/raster_canvas.cpp
  ${here}/canvas/trace_canvas.cpp
  ${here}/plant/outline_curves.cpp
  ${here}/plant/fill_band_profiles.cpp
  ${here}/plant/vein_profiles.cpp
  ${here}/plant/profile_samples.cpp
  ${PLANT_PROFILE_TABLE}
  ${here}/plant/outlines_on_pixels.cpp
  ${here}/plant/fill_band_on_pixels.cpp
  ${here}/scratch/file_system.cpp
  ${here}/scratch/scratch_directory.cpp
  ${here}/scratch/stale_directories.cpp
  ${here}/crown/tip_store.cpp
)
set(plant_shared_press_sources
  ${here}/press/answer.cpp
  ${here}/press/drawing.cpp
  ${here}/press/option_rules.cpp
  ${here}/press/recipe.cpp
  ${here}/press/picture_link.cpp
  ${here}/press/picture_description.cpp
  ${here}/press/growth_frames.cpp
  ${here}/press/press_growth.cpp
)
