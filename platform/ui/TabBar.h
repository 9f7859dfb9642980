#pragma once
// The bottom bar of the tabbed frame: one button per tab (icon, optional label), drawn over a
// base colour that the app sets.

#include <QAbstractButton>
#include <QIcon>
#include <QList>
#include <QWidget>

class QHBoxLayout;

namespace platform::ui {

class TabButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TabButton(const QIcon &icon, const QString &label, QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
};

class TabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int DefaultHeight = 56;

    explicit TabBar(QWidget *parent = nullptr);

    void addTab(const QIcon &icon, const QString &label);
    [[nodiscard]] int count() const { return int(m_buttons.size()); }
    [[nodiscard]] TabButton *buttonAt(int index) const { return m_buttons.value(index); }

    // -1 checks no button. Emits nothing: the frame owns the selection.
    void setCurrentIndex(int index);
    [[nodiscard]] int currentIndex() const { return m_current; }

    [[nodiscard]] QRgb baseColour() const { return m_baseColour; }
    void setBaseColour(QRgb colour);

Q_SIGNALS:
    // A press on a tab button by the user.
    void tabClicked(int index);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QHBoxLayout *m_row;
    QList<TabButton *> m_buttons;
    int m_current = -1;
    QRgb m_baseColour = qRgb(0x30, 0x30, 0x30);
};

} // namespace platform::ui
