/*
 * Builds the list of existing module folders and loads a named Qt plugin from the first folder
 * that holds its file, reporting failure through a text the caller supplies.
 */
#include "platform/modules/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace platform {

QStringList moduleSearchPath()
{
    QStringList folders;
    const QString chosen = qEnvironmentVariable("CORVANE_MODULE_DIR");
    if (!chosen.isEmpty())
        folders << chosen;
    // applicationDirPath() needs an application object, so this folder is skipped when none exists
    // yet.
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath() + QStringLiteral("/modules");
#ifdef CORVANE_MODULE_BUILD_DIR
    folders << QStringLiteral(CORVANE_MODULE_BUILD_DIR);
#endif
    QStringList found;
    // Paths are cleaned before the comparison, so "/opt/modules/" and "/opt/modules" make one
    // entry, kept at its earliest place.
    for (const QString &folder : std::as_const(folders)) {
        const QString path = QDir::cleanPath(folder);
        if (QFileInfo(path).isDir() && !found.contains(path))
            found << path;
    }
    return found;
}

QObject *loadModule(const QString &name, QString *error)
{
    const QString fileName = name + QStringLiteral(".so");
    const QStringList folders = moduleSearchPath();
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFileInfo::exists(path))
            continue;
        // The loader stays referenced (never unloaded): the module's objects live for the run.
        QPluginLoader loader(path);
        // A file that exists but does not load ends the search: later folders are not tried, and
        // the loader's own reason reaches the caller.
        if (QObject *root = loader.instance())
            return root;
        *error = loader.errorString();
        return nullptr;
    }
    *error =
        QStringLiteral("%1 is in none of: %2")
            .arg(fileName, folders.isEmpty() ? QStringLiteral("(no module folder)") : folders.join(u", "));
    return nullptr;
}

} // namespace platform
