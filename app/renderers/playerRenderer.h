#pragma once
// One row of the squad list, 140 units high: the player's picture in a bordered frame, name,
// position and nationality, and the shirt number. A tap opens the player's profile page in the
// story view of the squad tab.

#include "StoryLink.h"

#include "platform/ui/FittedLabel.h"
#include "platform/ui/ItemRenderer.h"

#include <QString>

class Player;
class QFrame;
struct AppContext;
namespace platform::ui {
class UrlImage;
} // namespace platform::ui

class playerRenderer : public platform::ui::ItemRenderer {
    Q_OBJECT
public:
    static constexpr int RowHeight = 140;

    playerRenderer(AppContext &context, OpenStory openStory, QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return {360, RowHeight}; }

    // The profile's title: first name, one blank and surname, trimmed at both ends; a missing
    // part counts as the empty text.
    [[nodiscard]] static QString profileTitle(const Player &player);

    [[nodiscard]] platform::ui::UrlImage *theImage() const { return m_theImage; }
    [[nodiscard]] QFrame *bmpMask() const { return m_bmpMask; }
    [[nodiscard]] QWidget *label1() const { return m_label1; }
    [[nodiscard]] platform::ui::FittedLabel *lbName() const { return m_lbName; }
    [[nodiscard]] platform::ui::FittedLabel *lbPosition() const { return m_lbPosition; }
    [[nodiscard]] platform::ui::FittedLabel *lbNationality() const { return m_lbNationality; }
    [[nodiscard]] platform::ui::FittedLabel *lbSquadno() const { return m_lbSquadno; }

protected:
    void dataChange() override { itemrenderer1_dataChangeHandler(); }
    void tapped(const QPoint &pos) override;
    void itemrenderer1_dataChangeHandler();
    void label1_clickHandler();
    void paintEvent(QPaintEvent *e) override;

private:
    OpenStory m_openStory;
    QWidget *m_label1; // the row's horizontal group: a tap on it opens the profile
    QFrame *m_bmpMask;
    platform::ui::UrlImage *m_theImage;
    platform::ui::FittedLabel *m_lbName;
    platform::ui::FittedLabel *m_lbPosition;
    platform::ui::FittedLabel *m_lbNationality;
    platform::ui::FittedLabel *m_lbSquadno;
};
