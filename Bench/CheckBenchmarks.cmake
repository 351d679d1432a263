# Runs every benchmark once, briefly, from a folder outside the source tree, and fails when one
# errs or skips (with its reason), ran no iteration, or reports no work: a counter of what was
# measured (frames, runs, draw calls, graphics drawn) missing or zero. No timing is checked.
#
#   cmake -DBENCH=<orvanta_bench> -DWORK=<scratch folder> -P Bench/CheckBenchmarks.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT BENCH OR NOT WORK)
  message(FATAL_ERROR "usage: cmake -DBENCH=<orvanta_bench> -DWORK=<folder> -P CheckBenchmarks.cmake")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(out "${WORK}/benchmarks.json")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ORVANTA_BENCH_BRIEF=1 "${BENCH}" --benchmark_min_time=0.01
          --benchmark_out=${out} --benchmark_out_format=json
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE console
  ERROR_VARIABLE console)
if(NOT status EQUAL 0 OR NOT EXISTS "${out}")
  message(FATAL_ERROR "the benchmarks did not run (status ${status}):\n${console}")
endif()
file(READ "${out}" json)

# What each benchmark must report above zero to show it measured what its name says.
set(work_BM_WholeDemoRun frames_per_run sim_s_per_wall_s)
set(work_BM_BootToMainMenu frames_to_menu)
set(work_BM_FirstBootInProcess frames_to_menu)
set(work_BM_EscapeSteadyStateAllocations fixes_per_s)
set(work_BM_GameFrame1080x2400 draw_calls frame_over_fullscreen fullscreen_ms)
set(work_BM_RenderMapFrame1080x2400 draw_calls frame_over_fullscreen fullscreen_ms)
set(work_BM_UiCanvas500Steady draw_calls graphics_drawn ms_per_frame)
set(work_BM_UiCanvas500OneLabelPerFrame draw_calls graphics_drawn ms_per_frame)
set(least_graphics_drawn 500)  # the canvas benchmarks claim 500 elements

set(failures "")
string(JSON count LENGTH "${json}" benchmarks)
if(count EQUAL 0)
  list(APPEND failures "no benchmark ran")
endif()
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${json}" benchmarks ${i} name)
  string(JSON run_type GET "${json}" benchmarks ${i} run_type)
  if(NOT run_type STREQUAL "iteration")
    continue()  # aggregates and complexity fits repeat what their runs said
  endif()
  string(JSON erred ERROR_VARIABLE none GET "${json}" benchmarks ${i} error_occurred)
  if(erred STREQUAL "ON" OR erred STREQUAL "true")
    string(JSON reason ERROR_VARIABLE none GET "${json}" benchmarks ${i} error_message)
    list(APPEND failures "${name}: ${reason}")
    continue()
  endif()
  string(JSON iterations GET "${json}" benchmarks ${i} iterations)
  if(iterations LESS 1)
    list(APPEND failures "${name}: no iteration")
  endif()
  string(REGEX REPLACE "/.*" "" base "${name}")
  foreach(counter IN LISTS work_${base})
    string(JSON value ERROR_VARIABLE missing GET "${json}" benchmarks ${i} ${counter})
    if(missing)
      list(APPEND failures "${name}: reports no ${counter}")
    elseif(NOT value GREATER 0)
      list(APPEND failures "${name}: ${counter} is ${value}")
    elseif(DEFINED least_${counter} AND value LESS least_${counter})
      list(APPEND failures "${name}: ${counter} is ${value}, fewer than ${least_${counter}}")
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "benchmarks that measured nothing:\n  ${text}")
endif()
message(STATUS "${count} benchmark runs, each measured what its name says")
