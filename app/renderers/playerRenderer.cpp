#include "renderers/playerRenderer.h"

#include "AppContext.h"
#include "skins/Palette.h"
#include "valueObjects/Player.h"

#include "platform/ui/CachedTextLabel.h"
#include "platform/ui/FittedLabel.h"
#include "platform/ui/List.h"
#include "platform/ui/RowBackdrop.h"
#include "platform/ui/UrlImage.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewNavigator.h"
#include "platform/web/WebAddress.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

using namespace platform;

namespace {

// The frame adds 4 to each dimension, giving 92 by 114, which still fits the 120 units that a
// 140-unit row leaves between its top and bottom margins of 10.
constexpr QSize PictureBox{88, 110};

// Works on a copy, so the family and other attributes of the base font carry over and only size
// and weight change.
QFont pixelFont(const QFont &base, int pixels, bool bold)
{
    QFont f = base;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

playerRenderer::playerRenderer(AppContext &context, OpenStory openStory, QWidget *parent)
    : ui::ItemRenderer(parent), m_openStory(std::move(openStory))
{
    // The row's rectangle is its only background: no selection or press highlight.
    setAutoDrawBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);

    m_label1 = new QWidget(this);
    m_label1->setObjectName(QStringLiteral("label1"));
    auto *row = new QHBoxLayout(m_label1);
    row->setContentsMargins(22, 10, 22, 10);
    row->setSpacing(16);

    m_bmpMask = new QFrame(m_label1);
    m_bmpMask->setObjectName(QStringLiteral("bmpMask"));
    m_bmpMask->setFixedSize(PictureBox + QSize(4, 4));
    // Its border is drawn with the row's card (see paintEvent): a style sheet would be painted
    // again for every row of every frame.
    m_theImage = new ui::UrlImage(context.images, m_bmpMask);
    m_theImage->setObjectName(QStringLiteral("theImage"));
    m_theImage->setGeometry(QRect(QPoint(2, 2), PictureBox));
    m_theImage->setCornerRadius(6);

    auto *texts = new QWidget(m_label1);
    auto *column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_lbName = new ui::FittedLabel(texts);
    m_lbName->setObjectName(QStringLiteral("lbName"));
    m_lbName->setWordWrap(true);
    m_lbName->setFont(pixelFont(font(), 19, true));
    m_lbName->setStyleSheet(palette::sheet(u"color: @text;"));
    m_lbPosition = new ui::FittedLabel(texts);
    m_lbPosition->setObjectName(QStringLiteral("lbPosition"));
    m_lbPosition->setFont(pixelFont(font(), 13, true));
    m_lbPosition->setStyleSheet(palette::sheet(u"color: @accent;"));
    m_lbNationality = new ui::FittedLabel(texts);
    m_lbNationality->setObjectName(QStringLiteral("lbNationality"));
    m_lbNationality->setFont(pixelFont(font(), 13, false));
    m_lbNationality->setStyleSheet(palette::sheet(u"color: @secondaryText;"));
    column->addStretch();
    column->addWidget(m_lbName);
    column->addWidget(m_lbPosition);
    column->addWidget(m_lbNationality);
    column->addStretch();

    // The shirt number's type is large enough that, on dense screens, Qt would fill its outlines
    // at every frame: it is drawn from a shared picture instead.
    m_lbSquadno = new ui::CachedTextLabel(m_label1);
    m_lbSquadno->setObjectName(QStringLiteral("lbSquadno"));
    m_lbSquadno->setFont(pixelFont(font(), 40, true));
    m_lbSquadno->setStyleSheet(palette::sheet(u"color: @text/150;"));
    m_lbSquadno->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lbSquadno->setMinimumWidth(56);

    row->addWidget(m_bmpMask, 0, Qt::AlignVCenter);
    row->addWidget(texts, 1);
    row->addWidget(m_lbSquadno, 0, Qt::AlignVCenter);

    auto *whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(m_label1);
}

QString playerRenderer::profileTitle(const Player &player)
{
    // With only the surname "Lee" the joined text is " Lee" and trimming drops the blank; with
    // neither part the lone blank becomes the empty text.
    return (player.firstname().value_or(QString()) + u' ' + player.surname().value_or(QString())).trimmed();
}

void playerRenderer::itemrenderer1_dataChangeHandler()
{
    // The cast gives null for an empty hand-over or another record type. Each widget is set in
    // that case too, so nothing of the previous player remains.
    const auto player = std::dynamic_pointer_cast<Player>(data().record());
    m_theImage->setSource(player ? player->playerimg() : std::nullopt);
    m_lbName->setText(player ? profileTitle(*player) : QString());
    m_lbPosition->setText(player ? player->position().value_or(QString()).toUpper() : QString());
    m_lbNationality->setText(player ? player->nationality().value_or(QString()) : QString());
    m_lbSquadno->setText(player ? player->squadno().value_or(QString()) : QString());
}

void playerRenderer::tapped(const QPoint &pos)
{
    if (m_label1->geometry().contains(pos))
        label1_clickHandler();
}

void playerRenderer::label1_clickHandler()
{
    // Only an entry the list still holds at this row, in a view that is still on a navigator,
    // with a web address to open.
    const auto player = std::dynamic_pointer_cast<Player>(data().record());
    ui::List *list = owner();
    if (!player || !list || !list->dataProvider() || itemIndex() < 0 || itemIndex() >= list->length() ||
        list->dataProvider()->getItemAt(itemIndex()).record() != player)
        return;
    ui::View *view = ui::View::enclosingView(list);
    ui::ViewNavigator *navigator = view ? view->navigator() : nullptr;
    if (!navigator)
        return;
    StoryLink profile;
    profile.title = profileTitle(*player);
    profile.link = player->playerprofile();
    if (!web::isSafeWebAddress(web::webAddressFromText(profile.link.value_or(QString()))))
        return;
    // The record keeps its first name trimmed, as the title shows it.
    if (const std::optional<QString> first = player->firstname())
        player->firstname(first->trimmed());
    // Rows draw no highlight; an entry left selected would not open on the next tap.
    list->setSelectedIndex(-1);
    m_openStory(profile);
}

void playerRenderer::paintEvent(QPaintEvent *)
{
    // The rectangle behind the row, with the picture's frame where the picture sits.
    static ui::RowBackdrop backdrop;
    const QRect frame(m_bmpMask->mapTo(this, QPoint(0, 0)), m_bmpMask->size());
    backdrop.paint(*this, frame, [this, &frame](QPainter &p) {
        const qreal margin = width() * 0.025;
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(margin, 5, -margin, -5), 10, 10);
        p.fillPath(path, palette::withAlpha(palette::Frame, 200));
        p.setPen(QPen(palette::withAlpha(palette::Text, 36), 1));
        p.drawPath(path);
        QPainterPath border;
        border.addRoundedRect(QRectF(frame).adjusted(1, 1, -1, -1), 8, 8);
        p.fillPath(border, palette::withAlpha(palette::Text, 18));
        p.setPen(QPen(palette::withAlpha(palette::Accent, 200), 2));
        p.drawPath(border);
    });
}
