#pragma once
// Records every file the process opens while a watch lives, from any thread and any library (Qt's
// image readers, its rich-text importer, GStreamer...), so that a test can show that hostile
// content made the app open nothing of the user's. The open functions are interposed by the test
// program itself (link testsupport_openwatch and export the program's symbols).

#include <QString>
#include <QStringList>

namespace testsupport {

class OpenWatch {
public:
    OpenWatch();
    ~OpenWatch();
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    // Whether the program's open functions are really watched (a self-check for the tests).
    [[nodiscard]] static bool interposed();

    // Every path opened since the watch began, made absolute and clean, in order.
    [[nodiscard]] QStringList opened() const;
    // Those of them outside `folder` and outside each of `allowed` (folders too).
    [[nodiscard]] QStringList openedOutside(const QString &folder, const QStringList &allowed = {}) const;

private:
    std::size_t m_first;
};

} // namespace testsupport
