#pragma once
// One row of the news list: a framed card with the story's cleaned-up title, its source's
// display name and its date.

#include "platform/ui/FittedLabel.h"
#include "platform/ui/ItemRenderer.h"

class newsRenderer : public platform::ui::ItemRenderer {
    Q_OBJECT
public:
    static constexpr int RowHeight = 92;

    explicit newsRenderer(QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return {360, RowHeight}; }

    // Turns the entity fragments feeds leave in titles into their characters, in one pass from
    // left to right: "&amp;" and a bare "amp;" give "&"; "&#39;", "#39;", "&quot;" and a bare
    // "quot;" give an apostrophe. A bare "amp;" or "quot;" counts only where no letter or digit
    // stands right before it, so words such as "camp;" are left alone. Nothing else changes.
    [[nodiscard]] static QString myHtmlDecode(const QString &text);

    [[nodiscard]] platform::ui::FittedLabel *lbTitle() const { return m_lbTitle; }
    [[nodiscard]] platform::ui::FittedLabel *lbSource() const { return m_lbSource; }
    [[nodiscard]] platform::ui::FittedLabel *lbDate() const { return m_lbDate; }

protected:
    void dataChange() override { itemrenderer1_dataChangeHandler(); }
    void itemrenderer1_dataChangeHandler();
    void paintEvent(QPaintEvent *e) override;

private:
    QWidget *m_theContentGroup;
    platform::ui::FittedLabel *m_lbTitle;
    platform::ui::FittedLabel *m_lbSource;
    platform::ui::FittedLabel *m_lbDate;
};
