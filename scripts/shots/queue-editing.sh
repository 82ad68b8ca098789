# The queue's editing states: the warning lines, a walk to a row that needs a look, the filter
# with and without matches, the rename editor with its file-name note, the row menu on four
# highlighted rows and a drag at the bottom edge, both looks.
shots_queue_editing() {
  local missing=0
  shoot vantrel_qml_queue_editing_test app/qml/tests/queue_editing/tst_shots.qml "" 1600x900
  for state in warnings look-walk filter filter-none rename menu drag-edge; do
    for look in dark light; do
      [ -f "$shots/queue-editing-$state-$look.png" ] || { echo "ui-shots: no queue-editing-$state-$look.png" >&2; missing=1; }
    done
  done
  return $missing
}
