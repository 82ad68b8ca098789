# The library rail: no folder with the prompt lit, a rescan under way, a scanned library of
# 40 sessions and the rail at its narrowest (240 px), both looks.
shots_library() {
  local missing=0
  shoot vantrel_qml_library_test app/qml/tests/library/tst_shots.qml
  for state in no-folder scanning scanned narrow; do
    for look in dark light; do
      [ -f "$shots/library-$state-$look.png" ] || { echo "ui-shots: no library-$state-$look.png" >&2; missing=1; }
    done
  done
  return $missing
}
