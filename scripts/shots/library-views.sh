# The library rail's views (sourced by scripts/ui-shots.sh): the Folders view with nested
# headers, the sort menu, the session menu, each empty state and the footer with hidden and
# backup counts, both looks.
shots_library_views() {
  local missing=0
  rm -f "$shots"/library-views-*.png
  shoot vantrel_qml_library_views_test app/qml/tests/library_views/tst_shots.qml
  for state in folders sort-menu session-menu empty-filter empty-not-scanned \
               empty-only-backups-asked empty-all-hidden empty-only-backups empty-nothing-found footer; do
    for look in dark light; do
      [ -f "$shots/library-views-$state-$look.png" ] || { echo "ui-shots: no library-views-$state-$look.png" >&2; missing=1; }
    done
  done
  return $missing
}
