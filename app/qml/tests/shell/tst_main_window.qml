import QtQuick
import QtTest
import Sesquin

TestCase {
    name: "MainWindow"

    function test_backend_is_published() {
        verify(backend !== null)
        compare(backend.appVersion, "1.0.2")
    }
}
