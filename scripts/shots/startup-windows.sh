# The start-up and help windows: the update window (a newer version, a download), the release
# notes, App settings, the usage question and the last summary, the older-sessions notice,
# the notice of a folder picker's Open that named no folder,
# About, Legal, the keyboard shortcuts and the Help menu with its update light, both looks.
shots_startup_windows() {
  local missing=0
  rm -f "$shots"/startup-windows-*.png
  shoot vantrel_qml_startup_windows_test app/qml/tests/startup_windows/tst_shots.qml "" 1280x900 || true
  for state in update update-downloading update-failed open-notice no-folder whats-new app-settings usage usage-summary older about legal \
               shortcuts help-menu; do
    for look in dark light; do
      [ -f "$shots/startup-windows-$state-$look.png" ] || { echo "ui-shots: no startup-windows-$state-$look.png" >&2; missing=1; }
    done
  done
  return $missing
}
