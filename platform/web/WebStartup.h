#pragma once
// What the web engine needs of the application, settled when the first StageWebView loads the
// engine rather than before the QApplication exists: a share context made at start would load
// the OpenGL driver (tens of milliseconds under X with a software renderer) for a first screen
// that shows no page.

namespace platform::web {

// Makes the application-wide OpenGL context that Chromium's compositor shares its textures
// through, unless there is one. Call on the GUI thread before the web engine's library loads.
void shareGraphicsContexts();

} // namespace platform::web
