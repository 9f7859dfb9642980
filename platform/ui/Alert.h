#pragma once
// A message with a title and an OK button, shown without blocking (object name "alert").

#include <QString>

class QMessageBox;
class QWidget;

namespace platform::ui {

class Alert {
public:
    // Shows at once and deletes itself when closed; the answer is for tests and may be ignored.
    static QMessageBox *show(const QString &text, const QString &title, QWidget *parent = nullptr);
};

} // namespace platform::ui
