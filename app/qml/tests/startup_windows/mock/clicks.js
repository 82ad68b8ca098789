.pragma library

// Clicks a button of a window once it is on screen where the window shows it. A change of the
// window's state shows buttons and text at once, and their rows and columns place them at the
// next polish: a click before that lands where the button was, or on nothing.
function whenPlaced(testCase, button) {
    testCase.verify(button, "the button exists")
    testCase.tryVerify(function() { return button.visible && button.enabled }, 5000,
                       button.objectName + " shows and takes clicks")
    for (var item = button.parent; item; item = item.parent)
        testCase.waitForItemPolished(item)
    testCase.mouseClick(button)
}
