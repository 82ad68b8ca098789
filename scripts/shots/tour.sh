# The guided tour and the empty queue: each of the seven tour steps, the empty queue with the
# tour offer, with the settings drawer open over it, and the drag ring, both looks.
shots_tour() {
  local missing=0
  rm -f "$shots"/tour-*.png
  shoot vantrel_qml_shortcuts_tour_test app/qml/tests/shortcuts_tour/tst_shots.qml "" 1600x1000
  for state in empty empty-drawer drag-ring step1 step2 step3 step4 step5 step6 step7; do
    for look in dark light; do
      [ -f "$shots/tour-$state-$look.png" ] || { echo "ui-shots: no tour-$state-$look.png" >&2; missing=1; }
    done
  done
  return $missing
}
