#pragma once
// What must be settled before the QApplication exists for the web view to work later; the web
// engine itself starts only with the first StageWebView.

namespace platform::web {

// Call from main() before the QApplication is made.
void prepareApplication();

} // namespace platform::web
