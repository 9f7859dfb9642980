#pragma once
// A call-out: a non-modal panel anchored to a widget (a list row, a button). It holds one content
// widget, opens below its anchor (above it when the window has no room below), lies inside the
// anchor's window above its other children, and follows the anchor while it is open. A press
// outside it closes it and still reaches whatever is under the pointer; the back key closes it
// and goes no further. closed() is emitted whenever it goes, however it went.

#include <QFrame>
#include <QPointer>

namespace platform::ui {

class CallOut : public QFrame {
    Q_OBJECT
public:
    static constexpr int Gap = 4;

    // The owner keeps the call-out: it goes with it, wherever the call-out is shown.
    explicit CallOut(QWidget *owner = nullptr);
    ~CallOut() override;

    // Takes the widget; the one before is deleted.
    void setContent(QWidget *content);
    [[nodiscard]] QWidget *content() const { return m_content; }

    // Shows the call-out next to the anchor, `size` (logical pixels) cut to the anchor's window.
    void open(QWidget *anchor, QSize size);
    [[nodiscard]] bool isOpen() const { return isVisible(); }
    [[nodiscard]] QWidget *anchor() const { return m_anchor; }

    // Where a call-out of `size` goes for an anchor at `anchor` inside `bounds` (all in one
    // coordinate system): below the anchor, centred on it, or above it when below has no room.
    [[nodiscard]] static QRect placement(const QRect &anchor, QSize size, const QRect &bounds);

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void place();
    [[nodiscard]] bool isOutside(QObject *receiver, QPointF globalPosition) const;
    [[nodiscard]] bool isInOwnWindow(QObject *receiver) const;
    void setWatching(bool on);

    QWidget *m_content = nullptr;
    QPointer<QWidget> m_anchor;
    QSize m_size;
    bool m_open = false;
    bool m_watching = false;
};

} // namespace platform::ui
