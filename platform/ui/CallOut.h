#pragma once
// A call-out: a non-modal pop-up panel anchored to a widget (a list row, a button). It holds
// one content widget, opens below its anchor (above it when the window has no room below),
// stays inside the anchor's window, and closes on a press outside it or when told to.
// closed() is emitted whenever it goes, however it went.

#include <QFrame>
#include <QPointer>

namespace platform::ui {

class CallOut : public QFrame {
    Q_OBJECT
public:
    static constexpr int Gap = 4;

    // The owner keeps the call-out: it goes with it.
    explicit CallOut(QWidget *owner = nullptr);

    // Takes the widget; the one before is deleted.
    void setContent(QWidget *content);
    [[nodiscard]] QWidget *content() const { return m_content; }

    // Shows the call-out next to the anchor, `size` (logical pixels) cut to the anchor's window.
    void open(QWidget *anchor, QSize size);
    [[nodiscard]] bool isOpen() const { return isVisible(); }
    [[nodiscard]] QWidget *anchor() const { return m_anchor; }

    // Where a call-out of `size` goes for an anchor at `anchor`, both in global coordinates,
    // inside `bounds`: below the anchor, centred on it, or above it when below has no room.
    [[nodiscard]] static QRect placement(const QRect &anchor, QSize size, const QRect &bounds);

Q_SIGNALS:
    void closed();

protected:
    void hideEvent(QHideEvent *e) override;

private:
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_anchor;
};

} // namespace platform::ui
