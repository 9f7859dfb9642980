#pragma once
// Libraries loaded on first use: the web engine and the audio engine are large, and a start that
// linked them would load and relocate them before the first screen, which uses neither. Each is a
// Qt plugin, corvane_<name>.so, looked for in $CORVANE_MODULE_DIR, then in the folder "modules"
// beside the program, then in the build tree's.

#include <QString>
#include <QStringList>

class QObject;

namespace platform {

// The folders looked in, in order; those that do not exist are left out.
[[nodiscard]] QStringList moduleSearchPath();

// The root object of the named module (loaded once, kept for the run), or nullptr with the reason
// in *error when no folder holds it or it does not load.
[[nodiscard]] QObject *loadModule(const QString &name, QString *error);

} // namespace platform
