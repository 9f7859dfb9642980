#include "renderers/tweetRenderer.h"

#include "AppContext.h"
#include "skins/Palette.h"
#include "valueObjects/Item.h"
#include "valueObjects/TwitterPlayerItem.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/ui/CallOut.h"
#include "platform/ui/FittedLabel.h"
#include "platform/ui/List.h"
#include "platform/ui/PlainToolTip.h"
#include "platform/ui/RowBackdrop.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/UrlImage.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewNavigator.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

using namespace platform;

namespace {

// A row of the call-out's list: the tag's description, as plain text on one line, elided.
class TagRow : public ui::ItemRenderer {
public:
    TagRow()
    {
        setAutoDrawBackground(false);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 0, 10, 0);
        m_label = new ui::FittedLabel(this);
        m_label->setObjectName(QStringLiteral("lbTag"));
        m_label->setStyleSheet(palette::sheet(u"color: @text; font-size: 14px;"));
        m_label->setMinimumWidth(20);
        layout->addWidget(m_label);
    }
    [[nodiscard]] QSize sizeHint() const override { return {240, tweetRenderer::TagRowHeight}; }

protected:
    void dataChange() override
    {
        const QString text = data().text().value_or(QString());
        m_label->setText(text);
        m_label->setToolTip(ui::plainToolTip(text));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(8, height() - 1, width() - 16, 1), palette::withAlpha(palette::Text, 40));
    }

private:
    ui::FittedLabel *m_label;
};

ui::FittedLabel *plainLabel(const QString &name, const QString &style, QWidget *parent)
{
    auto *label = new ui::FittedLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(style);
    return label;
}

} // namespace

tweetRenderer::tweetRenderer(AppContext &context, OpenStory openStory, QWidget *parent)
    : ui::ItemRenderer(parent), m_context(context), m_openStory(std::move(openStory)),
      m_linkPrefix(tweettags::linkPrefix(context.settings.twitterWebAddress))
{
    // The framed card is the row's look: no selection or press highlight.
    setAutoDrawBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(22, 12, 22, 12);
    row->setSpacing(12);

    auto *bmpMask = new QWidget(this);
    bmpMask->setObjectName(QStringLiteral("bmpMask"));
    bmpMask->setFixedSize(PictureSize, PictureSize);
    m_imgUser = new ui::UrlImage(context.images, bmpMask);
    m_imgUser->setCornerRadius(6);
    m_imgUser->setObjectName(QStringLiteral("imgUser"));
    m_imgUser->setGeometry(0, 0, PictureSize, PictureSize);
    row->addWidget(bmpMask, 0, Qt::AlignTop);

    m_vgroup1 = new QWidget(this);
    m_vgroup1->setObjectName(QStringLiteral("vgroup1"));
    auto *column = new QVBoxLayout(m_vgroup1);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    m_lbRetweet =
        plainLabel(QStringLiteral("lbRetweet"),
                   palette::sheet(u"color: @accent; font-size: 11px; font-weight: bold;"), m_vgroup1);
    m_lbRetweet->hide();
    m_lbText =
        plainLabel(QStringLiteral("lbText"), palette::sheet(u"color: @text; font-size: 13px;"), m_vgroup1);
    m_lbText->setWordWrap(true);
    m_lbText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lbDate = plainLabel(QStringLiteral("lbDate"),
                          palette::sheet(u"color: @secondaryText; font-size: 11px;"), m_vgroup1);
    column->addWidget(m_lbRetweet);
    column->addWidget(m_lbText, 1);
    column->addWidget(m_lbDate);
    row->addWidget(m_vgroup1, 1);

    m_theCallout = new ui::CallOut(this);
    m_lsTags = new ui::List;
    m_lsTags->setObjectName(QStringLiteral("lsTags"));
    m_lsTags->setItemRenderer<TagRow>();
    m_lsTags->setRowHeight(TagRowHeight);
    m_theCallout->setContent(m_lsTags);
    // A tap, not every release: a drag scrolls a long list of tags and keeps the call-out open.
    m_subscriptions +=
        listen<ui::ClickEvent>(*m_lsTags, [this](const ui::ClickEvent &) { lsTags_clickHandler(); });
}

tweetRenderer::~tweetRenderer() = default;

QString tweetRenderer::retweetLine(const std::optional<QString> &origname,
                                   const std::optional<QString> &origtweeter)
{
    // The name "Ann" and handle "ann1" give "Retweeted by Ann [ann1]"; a missing handle leaves
    // empty brackets.
    return QStringLiteral("Retweeted by ") + origname.value_or(QString()) + QStringLiteral(" [") +
           origtweeter.value_or(QString()) + u']';
}

void tweetRenderer::itemrenderer1_dataChangeHandler()
{
    // A hand-over without a tweet shows an empty row with the one tag of an empty tweet.
    const auto tweet = std::dynamic_pointer_cast<TwitterPlayerItem>(data().record());
    // The title and description must be stored before the tag passes and getUserImage run, as
    // those read the members and not the record.
    m_title = tweet ? tweet->title().value_or(QString()) : QString();
    m_description = tweet ? tweet->description() : std::nullopt;

    // Emptying the list first drops the previous tweet's tags. The tweet's own link then goes in
    // before the passes run, even when it is empty.
    m_theTags = {};
    m_theTags.append(TweetTag{TweetTag::TweetType, tweet ? tweet->link().value_or(QString()) : QString(),
                              TweetTag::OpenTweet});
    const QString at = QStringLiteral("@");
    // Bracketed parts and mentions share the link prefix and the "@" description prefix, with
    // stripping on. The two address passes use the defaults: they end at a blank, do not strip and
    // add no prefix.
    processTags(QStringLiteral("["), QStringLiteral("]"), true, m_linkPrefix, at);
    processTags(at, QStringLiteral(" "), true, m_linkPrefix, at);
    processTags(QStringLiteral("http://"));
    processTags(QStringLiteral("https://"));
    getUserImage();

    const std::optional<QString> retweet = tweet ? tweet->retweet() : std::nullopt;
    // A retweet field that is present but empty counts as no retweet.
    const bool isRetweet = retweet && !retweet->isEmpty();
    // A true isRetweet implies that the tweet is not null, so the pointer can be dereferenced here
    // without another test.
    m_lbRetweet->setText(isRetweet ? retweetLine(tweet->origname(), tweet->origtweeter()) : QString());
    m_lbRetweet->setVisible(isRetweet);

    m_lbText->setText(m_title);
    m_lbDate->setText(tweet ? tweet->pubDate().value_or(QString()) : QString());
}

void tweetRenderer::processTags(const QString &start, const QString &end, bool strip,
                                const QString &linkPrefix, const QString &descriptionPrefix)
{
    // Supplies this row's tag list and title to the free function. The namespace must be named, or
    // the call would resolve to this method.
    tweettags::processTags(m_theTags, m_title, start, end, strip, linkPrefix, descriptionPrefix);
}

void tweetRenderer::getUserImage()
{
    // A tweet without a picture clears the face of the tweet this row showed before.
    const std::optional<QString> address = tweettags::userImageAddress(m_description);
    // An address that fails the picture test is treated like a missing one.
    m_imgUser->setSource(tweettags::isPictureAddress(address) ? address : std::nullopt);
}

void tweetRenderer::vgroup1_clickHandler()
{
    // The copy and the labels built from it have the same order and length, which lets the handler
    // use the list's index directly on the copy.
    m_calloutTags = m_theTags;
    QList<Value> labels;
    labels.reserve(m_calloutTags.size());
    for (const TweetTag &tag : m_calloutTags)
        labels << Value(tag.description);
    m_lsTags->setDataProvider(std::make_shared<collections::ArrayCollection>(labels));
    const int listHeight = int(labels.size()) * TagRowHeight;
    // Three tags give a height of 3 * 40 + 14 = 134; from six tags on it stays at 254. A row 360
    // wide gives a width of 336, and the cap of 420 takes effect above 444.
    m_theCallout->open(this, QSize(std::min(width() - 24, 420), std::min(listHeight, 6 * TagRowHeight) + 14));
}

void tweetRenderer::lsTags_clickHandler()
{
    const int picked = m_lsTags->selectedIndex();
    // The row that opened the call-out may have left the list, or its view its navigator.
    ui::View *view =
        owner() && owner()->rendererAt(itemIndex()) == this ? ui::View::enclosingView(this) : nullptr;
    if (picked >= 0 && picked < m_calloutTags.size() && view && view->navigator()) {
        const TweetTag tag = m_calloutTags.at(picked);
        if (tweettags::opensLink(tag, m_context.settings.twitterWebAddress)) {
            auto item = std::make_shared<Item>();
            item->link(tag.link);
            item->title(TwitterLinkTitle);
            m_theCallout->close();
            m_openStory(item);
            return;
        }
    }
    m_theCallout->close();
}

void tweetRenderer::hideEvent(QHideEvent *e)
{
    // A row that leaves the screen takes its call-out with it.
    ui::ItemRenderer::hideEvent(e);
    // Spontaneous hides come from the window system, for example when the window is minimised, and
    // leave the call-out open.
    if (!e->spontaneous())
        m_theCallout->close();
}

void tweetRenderer::paintEvent(QPaintEvent *)
{
    // Every row has the same frame.
    static ui::RowBackdrop backdrop;
    backdrop.paint(*this, [this](QPainter &p) {
        const qreal margin = width() * 0.025;
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(margin, 4, -margin, -4), 8, 8);
        p.fillPath(path, palette::Card);
        p.setPen(QPen(palette::withAlpha(palette::Text, 60), 1, Qt::SolidLine));
        p.drawPath(path);
    });
}
