# The logo tool windows (developer tools): Logo drafts on its Logo, Leaf and Outline pages in
# both looks, and Big preview at 560 px on the dark and the light stage. Drawn through OpenGL
# ("rhi"), as the layer effects of the marks need it.
shots_logo_lab() {
  local missing=0 f
  rm -f "$shots"/logo-lab-*.png
  shoot vantrel_qml_logo_lab_test app/qml/tests/logo_lab/tst_shots.qml rhi 1600x1400
  for f in logo-dark logo-light leaf-dark leaf-light outline-dark outline-light big-dark big-light; do
    [ -f "$shots/logo-lab-$f.png" ] || { echo "ui-shots: no logo-lab-$f.png" >&2; missing=1; }
  done
  return $missing
}
