#pragma once
// One row of the podcasts list: a framed card with the episode's title, date and duration, as
// plain text. The labels follow the entry's changes as well as a new entry.

#include "platform/events/EventDispatcher.h"
#include "platform/ui/FittedLabel.h"
#include "platform/ui/ItemRenderer.h"

class PodcastRenderer : public platform::ui::ItemRenderer {
    Q_OBJECT
public:
    static constexpr int RowHeight = 96;

    explicit PodcastRenderer(QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return {360, RowHeight}; }

    [[nodiscard]] platform::ui::FittedLabel *lbTitle() const { return m_lbTitle; }
    [[nodiscard]] platform::ui::FittedLabel *lbDate() const { return m_lbDate; }
    [[nodiscard]] platform::ui::FittedLabel *lbDuration() const { return m_lbDuration; }

protected:
    void dataChange() override;
    void paintEvent(QPaintEvent *e) override;

private:
    void showEntry();

    QWidget *m_theContentGroup;
    platform::ui::FittedLabel *m_lbTitle;
    platform::ui::FittedLabel *m_lbDate;
    platform::ui::FittedLabel *m_lbDuration;
    platform::Subscription m_entryChanges;
};
