#pragma once
// Keeps a widget that covers a window over the whole of it and above every other child of that window while
// it is shown (native views such as the web view raise themselves when they are placed), and hands it the
// back key, so that nothing beneath reacts while it is open.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace platform::extensions {

class StageOverlay final : public QObject {
public:
    // `onBackKey` runs for Escape or the back key pressed anywhere in the overlay's window, which
    // then reaches nothing else: neither the window nor any widget in it.
    StageOverlay(QWidget *overlay, std::function<void()> onBackKey);
    ~StageOverlay() override;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    [[nodiscard]] bool isInOverlayWindow(const QObject *receiver) const;

    QPointer<QWidget> m_overlay;
    std::function<void()> m_onBackKey;
};

} // namespace platform::extensions
