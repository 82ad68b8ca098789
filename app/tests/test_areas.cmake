# The tests that guard each area of the application, as ctest labels: `ctest -L app-<area>`
# runs every test that catches a fault made in that area's code, not only the tests named
# after it (a backslash not escaped in queue.tsv is caught by settings_test, rows not
# renumbered during a run by a QML run test). Every application test also has the label "app".
# A test is listed under an area when it drives that area's code and looks at what the code
# does; docs/testing.md says which command to run for which change.
#
# Names: a GoogleTest program by its file's name (settings_test), a QML test program by its
# folder under qml/tests (qml_queue_run), a real-window test by its name (layout_window).
set(VANTREL_AREA_common
  nearest_folder_test data_file_writer_test data_file_rules_test data_files_test safe_write_test unwritable_data_test
  undo_history_test report_cache_test history_test queue_test settings_test start_files_test
  links_window planted_folder_window)
set(VANTREL_AREA_settings
  settings_values_test settings_test row_settings_test queue_destinations_test pins_presets_test
  facade_test compose_test qml_drawer qml_session_windows typing_window pickers_window)
set(VANTREL_AREA_queue
  queue_test queue_intake_test settings_test collisions_test lifecycle_test checks_test
  data_files_test start_files_test unwritable_data_test journal_test run_test facade_test
  compose_test qml_queue_editing qml_queue_run qml_main_window fast_run_window run_kills)
set(VANTREL_AREA_history
  history_test history_owner_test history_backend_test delete_test trash_test report_test journal_test
  run_test run_endings_test data_files_test facade_test compose_test qml_conversions
  qml_report_windows run_kills)
set(VANTREL_AREA_checks
  checks_owner_test checks_test settings_test collisions_test facade_test compose_test
  qml_queue_editing qml_drawer_run)
set(VANTREL_AREA_runs
  runs_test run_relay_test run_progress_test run_output_test output_cap_test journal_test run_test
  run_endings_test facade_test compose_test qml_queue_run qml_run_bar qml_drawer_run
  qml_conversions convert_window fast_run_window planted_folder_window run_kills)
set(VANTREL_AREA_editing
  queue_marks_test queue_edits_test queue_destinations_test row_settings_test editing_test
  undo_test pins_presets_test collisions_test session_windows_test facade_test compose_test
  qml_queue_editing qml_session_windows qml_main_window)
set(VANTREL_AREA_library
  library_test library_view_test library_sort_test adding_test queue_intake_test facade_test
  compose_test qml_library qml_library_views typing_window pickers_window)
set(VANTREL_AREA_service
  update_test update_signature_test updateverify_test problem_reports_test report_test
  facade_test compose_test qml_startup_windows qml_report_windows)
set(VANTREL_AREA_shell
  shell_smoke_test window_test instance_test quit_signals_test command_line_test startup_test
  start_files_test lifecycle_test colour_scheme_test images_test qml_imports_test interface_test qml_shell
  qml_logo qml_idle qml_window_fit qml_main_window layout_window layout_deep_tmp_window
  links_window)
set(VANTREL_AREA_backend
  facade_test compose_test interface_test shell_smoke_test session_windows_test editing_test
  undo_test pins_presets_test qml_main_window qml_queue_editing qml_queue_run)
# The QML files: every QML test, the import check and the real-window tests.
set(VANTREL_AREA_qml
  qml_imports_test interface_test qml_controls qml_conversions qml_drawer qml_drawer_run qml_idle
  qml_library qml_library_views qml_logo qml_logo_lab qml_main_window qml_queue_editing
  qml_queue_run qml_report_windows qml_run_bar qml_scroll_menu qml_session_windows qml_shell
  qml_shortcuts_tour qml_startup_windows qml_window_fit layout_window layout_deep_tmp_window
  typing_window pickers_window convert_window fast_run_window)
set(VANTREL_TEST_AREAS common settings queue history checks runs editing library service shell
  backend qml)

# The labels of the test named `name` (as above), joined by `sep`, in `out`.
function(vantrel_test_labels out name sep)
  set(labels app)
  foreach(area ${VANTREL_TEST_AREAS})
    if(name IN_LIST VANTREL_AREA_${area})
      list(APPEND labels app-${area})
    endif()
  endforeach()
  list(JOIN labels "${sep}" joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()
