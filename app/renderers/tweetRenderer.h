#pragma once
// One row of the Twitter list: the user's picture, the tweet's text and date, and for a
// retweet "Retweeted by NAME [HANDLE]". A tap on the row opens a call-out anchored to it that
// lists the tweet's link tags ("Open tweet", bracket tags, mentions, web addresses); a tap on
// a tag opens its link in the story view on the Twitter tab's own navigator.

#include "StoryLink.h"
#include "renderers/TweetTag.h"

#include "platform/events/EventDispatcher.h"
#include "platform/ui/FittedLabel.h"
#include "platform/ui/ItemRenderer.h"

#include <QList>

struct AppContext;
namespace platform::ui {
class CallOut;
class List;
class UrlImage;
} // namespace platform::ui

class tweetRenderer : public platform::ui::ItemRenderer {
    Q_OBJECT
public:
    static constexpr int RowHeight = 128;
    static constexpr int PictureSize = 48;
    static constexpr int TagRowHeight = 40;
    static inline const QString TwitterLinkTitle = QStringLiteral("Twitter Link");

    tweetRenderer(AppContext &context, OpenStory openStory, QWidget *parent = nullptr);
    ~tweetRenderer() override;
    [[nodiscard]] QSize sizeHint() const override { return {360, RowHeight}; }

    [[nodiscard]] const QList<TweetTag> &theTags() const { return m_theTags; }
    [[nodiscard]] platform::ui::UrlImage *imgUser() const { return m_imgUser; }
    [[nodiscard]] platform::ui::FittedLabel *lbText() const { return m_lbText; }
    [[nodiscard]] platform::ui::FittedLabel *lbDate() const { return m_lbDate; }
    [[nodiscard]] platform::ui::FittedLabel *lbRetweet() const { return m_lbRetweet; }
    [[nodiscard]] platform::ui::CallOut *theCallout() const { return m_theCallout; }
    [[nodiscard]] platform::ui::List *lsTags() const { return m_lsTags; }

    // The text of the retweet line.
    [[nodiscard]] static QString retweetLine(const std::optional<QString> &origname,
                                             const std::optional<QString> &origtweeter);

protected:
    void dataChange() override { itemrenderer1_dataChangeHandler(); }
    void tapped(const QPoint &) override { vgroup1_clickHandler(); }
    void itemrenderer1_dataChangeHandler();
    void processTags(const QString &start, const QString &end = QStringLiteral(" "), bool strip = false,
                     const QString &linkPrefix = {}, const QString &descriptionPrefix = {});
    void getUserImage();
    void vgroup1_clickHandler();
    void lsTags_clickHandler();

    void paintEvent(QPaintEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    AppContext &m_context;
    OpenStory m_openStory;
    QString m_linkPrefix;
    QString m_title;
    std::optional<QString> m_description;
    QList<TweetTag> m_theTags;
    // The tags the open call-out lists: those of the entry it was opened for.
    QList<TweetTag> m_calloutTags;
    QWidget *m_vgroup1;
    platform::ui::UrlImage *m_imgUser;
    platform::ui::FittedLabel *m_lbText;
    platform::ui::FittedLabel *m_lbDate;
    platform::ui::FittedLabel *m_lbRetweet;
    platform::ui::CallOut *m_theCallout;
    platform::ui::List *m_lsTags;
    platform::Subscriptions m_subscriptions;
};
