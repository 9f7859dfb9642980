/*
 * Each call makes its own message box and returns while it is still open; the pointer is invalid
 * after the box closes.
 */
#include "platform/ui/Alert.h"

#include <QMessageBox>

namespace platform::ui {

QMessageBox *Alert::show(const QString &text, const QString &title, QWidget *parent)
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("alert"));
    // Markup in the text shows literally.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setModal(false);
    box->show();
    return box;
}

} // namespace platform::ui
