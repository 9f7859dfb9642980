#pragma once
// Base of an application skin: a widget drawn behind the whole window, which may keep room
// free at the bottom of the window (for a banner). Apps subclass it; the frame owns it.

#include <QString>
#include <QWidget>

namespace platform::ui {

class TabbedViewNavigatorApplication;

class Skin : public QWidget {
    Q_OBJECT
public:
    explicit Skin(QWidget *parent = nullptr);

    [[nodiscard]] TabbedViewNavigatorApplication *hostComponent() const { return m_host; }

    // "normal" while the frame takes input, "disabled" otherwise.
    [[nodiscard]] const QString &currentState() const { return m_state; }

    // Room, in layout units, kept free at the bottom of the window; the tabbed area ends above it.
    [[nodiscard]] int bannerRoomHeight() const { return m_bannerRoom; }
    void setBannerRoomHeight(int height);

protected:
    // Called after the frame moved the skin to another state.
    virtual void stateChanged() {}
    // Called once the skin has its host.
    virtual void attached() {}

    void paintEvent(QPaintEvent *e) override;

private:
    friend class TabbedViewNavigatorApplication;
    void attach(TabbedViewNavigatorApplication *host);
    void setCurrentState(const QString &state);

    TabbedViewNavigatorApplication *m_host = nullptr;
    QString m_state = QStringLiteral("disabled");
    int m_bannerRoom = 0;
};

} // namespace platform::ui
