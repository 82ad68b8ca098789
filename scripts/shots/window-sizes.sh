# The real window at each size it takes and each text size (1280 x 680, 1480 x 900 and
# 1920 x 1200 at 100, 125 and 150 %, and a 1920 x 1200 screen at 150 %), both looks: the
# Queue page, the settings drawer open and the Conversions page, through the layout test.
shots_window_sizes() {
  local missing=0 dir="$shots/window-sizes"
  rm -rf "$dir"
  [ -x "$build/app/vantrel" ] || cmake --build "$build" --target vantrel
  [ -x "$build/converter/tests/make_demo_session" ] || cmake --build "$build" --target make_demo_session
  LAYOUT_SHOTS="$dir" bash app/tests/layout_window_test.sh "$build/app/vantrel" \
    "$build/converter/tests/make_demo_session" || missing=1
  for size in 1280x680-100-own 1480x900-125-own 1920x1200-150-saved 1280x800-150-screen; do
    for look in dark light; do
      for page in queue drawer conversions; do
        [ -f "$dir/layout-$size-$look-$page.png" ] || { echo "ui-shots: no window-sizes/layout-$size-$look-$page.png" >&2; missing=1; }
      done
    done
  done
  return $missing
}
