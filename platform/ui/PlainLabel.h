#pragma once
// A label for texts that come from records and feeds: always plain text, so that a feed's
// markup is shown as the characters it is and never rendered (no links, no images, no styles).

#include <QLabel>

namespace platform::ui {

class PlainLabel : public QLabel {
    Q_OBJECT
public:
    explicit PlainLabel(QWidget *parent = nullptr) : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::NoTextInteraction);
        setOpenExternalLinks(false);
    }
    explicit PlainLabel(const QString &text, QWidget *parent = nullptr) : PlainLabel(parent)
    {
        setText(text);
    }
};

} // namespace platform::ui
