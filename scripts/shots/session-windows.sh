# The per-session windows: settings, presets and details (measured and while its files are
# measured) on a pinned row, the duplicate window
# with 5 copies and the preview of a real report, both looks.
shots_session_windows() {
  local missing=0
  rm -f "$shots"/session-windows-*.png
  shoot vantrel_qml_session_windows_test app/qml/tests/session_windows/tst_shots.qml "" 1280x1000
  for state in settings presets details details-measuring duplicate preview; do
    for look in dark light; do
      [ -f "$shots/session-windows-$state-$look.png" ] || { echo "ui-shots: no session-windows-$state-$look.png" >&2; missing=1; }
    done
  done
  return $missing
}
