/*
 * Draws a podcast entry as a rounded card with title, date and duration stacked inside it. The
 * constructor builds the labels once; dataChange then ties the row to its current entry, and
 * showEntry refills the labels both on a new entry and when a shown property changes. The card
 * itself is painted in paintEvent, beneath the child labels.
 */
#include "renderers/PodcastRenderer.h"

#include "skins/Palette.h"
#include "valueObjects/Item.h"

#include "platform/ui/FittedLabel.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace platform;

namespace {

ui::FittedLabel *plainLabel(const char16_t *name, const QString &style, QWidget *parent)
{
    auto *label = new ui::FittedLabel(parent);
    label->setObjectName(QString::fromUtf16(name));
    label->setStyleSheet(style);
    return label;
}

} // namespace

PodcastRenderer::PodcastRenderer(QWidget *parent) : ui::ItemRenderer(parent)
{
    // The card is the row's look; no selection or hover background.
    setAutoDrawBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);

    m_theContentGroup = new QWidget(this);
    m_theContentGroup->setObjectName(QStringLiteral("theContentGroup"));
    auto *column = new QVBoxLayout(m_theContentGroup);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    m_lbTitle = plainLabel(u"lbTitle", palette::sheet(u"color: @text;"), m_theContentGroup);
    m_lbTitle->setWordWrap(true);
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPixelSize(15);
    m_lbTitle->setFont(titleFont);
    m_lbDate =
        plainLabel(u"lbDate", palette::sheet(u"color: @secondaryText; font-size: 11px;"), m_theContentGroup);
    m_lbDuration =
        plainLabel(u"lbDuration", palette::sheet(u"color: @accent; font-size: 11px; font-weight: bold;"),
                   m_theContentGroup);
    // The stretch of 1 gives the title the spare height, leaving date and duration at the bottom
    // of the card.
    column->addWidget(m_lbTitle, 1);
    column->addWidget(m_lbDate);
    column->addWidget(m_lbDuration);

    auto *card = new QVBoxLayout(this);
    // The side margin must stay larger than the painted card's own inset plus its accent bar: at a
    // width of 360 these end at 9 + 3 = 12, well left of the text at 24.
    card->setContentsMargins(24, 10, 24, 10);
    card->addWidget(m_theContentGroup);
}

void PodcastRenderer::dataChange()
{
    // The previous entry's subscription goes first, so a row handed something other than an Item
    // no longer reacts to the old one.
    m_entryChanges.reset();
    if (const auto item = std::dynamic_pointer_cast<Item>(data().record())) {
        m_entryChanges = listen<PropertyChangeEvent>(*item, [this](const PropertyChangeEvent &e) {
            const QString &name = e.property();
            if (name == u"title" || name == u"pubDate" || name == u"itunes_duration")
                showEntry();
        });
    }
    // Runs for a missing entry too, which clears the labels.
    showEntry();
}

void PodcastRenderer::showEntry()
{
    // The entry is read afresh at each call, so the change handler needs nothing from the event
    // but the property name.
    const auto item = std::dynamic_pointer_cast<Item>(data().record());
    m_lbTitle->setText(item ? item->title().value_or(QString()) : QString());
    m_lbDate->setText(item ? item->pubDate().value_or(QString()) : QString());
    m_lbDuration->setText(item ? item->itunes_duration().value_or(QString()) : QString());
}

void PodcastRenderer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The margin is 2.5 % of the width on each side. A 360 by 96 row gives a card 342 wide and 88
    // high, and an accent bar of 88 - 16 = 72, which stays clear of the 8-pixel rounded corners.
    const qreal margin = width() * 0.025;
    const QRectF card = QRectF(rect()).adjusted(margin, 4, -margin, -4);
    QPainterPath path;
    path.addRoundedRect(card, 8, 8);
    p.fillPath(path, palette::Card);
    p.setPen(QPen(palette::withAlpha(palette::Text, 40), 1));
    p.drawPath(path);
    // The podcast accent along the card's left edge.
    p.fillRect(QRectF(card.left(), card.top() + 8, 3, card.height() - 16), palette::Teal);
}
