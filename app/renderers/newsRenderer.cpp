#include "renderers/newsRenderer.h"

#include "skins/Palette.h"
#include "valueObjects/Item.h"

#include "platform/text/TextCut.h"
#include "platform/ui/FittedLabel.h"
#include "platform/ui/RowBackdrop.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// The card takes 95 % of the list's width, centred.
QRectF cardRect(const QRect &row)
{
    const qreal margin = row.width() * 0.025;
    // A row 400 wide gets side margins of 10, so the card is 380 wide.
    return QRectF(row).adjusted(margin, 4, -margin, -4);
}

bool startsAt(const QString &text, qsizetype i, QStringView what)
{
    if (text.size() - i < what.size())
        return false;
    for (qsizetype k = 0; k < what.size(); ++k) {
        if (text.at(i + k) != what[k])
            return false;
    }
    return true;
}

} // namespace

newsRenderer::newsRenderer(QWidget *parent) : platform::ui::ItemRenderer(parent)
{
    // The card is the row's look; no selection or hover background.
    setAutoDrawBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);

    m_theContentGroup = new QWidget(this);
    m_theContentGroup->setObjectName(QStringLiteral("theContentGroup"));
    auto *row = new QHBoxLayout(m_theContentGroup);
    row->setContentsMargins(0, 0, 0, 0);

    m_lbTitle = new platform::ui::FittedLabel(m_theContentGroup);
    m_lbTitle->setObjectName(QStringLiteral("lbTitle"));
    m_lbTitle->setWordWrap(true);
    m_lbTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPixelSize(15);
    m_lbTitle->setFont(titleFont);
    m_lbTitle->setStyleSheet(palette::sheet(u"color: @text;"));

    auto *meta = new QWidget(m_theContentGroup);
    auto *column = new QVBoxLayout(meta);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_lbSource = new platform::ui::FittedLabel(meta);
    m_lbSource->setObjectName(QStringLiteral("lbSource"));
    m_lbSource->setStyleSheet(palette::sheet(u"color: @accent; font-size: 11px; font-weight: bold;"));
    m_lbDate = new platform::ui::FittedLabel(meta);
    m_lbDate->setObjectName(QStringLiteral("lbDate"));
    m_lbDate->setStyleSheet(palette::sheet(u"color: @secondaryText; font-size: 11px;"));
    column->addWidget(m_lbSource);
    column->addWidget(m_lbDate);

    // Title above, source and date below, inside the card.
    auto *card = new QVBoxLayout(this);
    const int side = 24;
    card->setContentsMargins(side, 10, side, 10);
    card->setSpacing(4);
    row->addWidget(m_lbTitle, 1);
    card->addWidget(m_theContentGroup, 1);
    card->addWidget(meta);
}

QString newsRenderer::myHtmlDecode(const QString &text)
{
    struct Fragment {
        QStringView pattern;
        QChar replacement;
        bool bare; // counts only where no letter or digit stands right before it
    };
    // Whole entities first, so that their "&" goes with them.
    static constexpr Fragment Fragments[] = {
        {u"&amp;", u'&', false}, {u"&#39;", u'\'', false}, {u"&quot;", u'\'', false},
        {u"#39;", u'\'', false}, {u"amp;", u'&', true},    {u"quot;", u'\'', true},
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const Fragment *found = nullptr;
        // Only a fragment's first character starts a search: a title of any length costs about
        // one look per character.
        const QChar c = text.at(i);
        const bool mayStart = c == u'&' || c == u'#' || c == u'a' || c == u'q';
        for (const Fragment &f : Fragments) {
            if (!mayStart)
                break;
            if (startsAt(text, i, f.pattern) && (!f.bare || i == 0 || !text.at(i - 1).isLetterOrNumber())) {
                found = &f;
                break;
            }
        }
        if (found) {
            out += found->replacement;
            i += found->pattern.size();
        } else {
            out += text.at(i);
            ++i;
        }
    }
    return out;
}

void newsRenderer::itemrenderer1_dataChangeHandler()
{
    const auto item = std::dynamic_pointer_cast<Item>(data().record());
    // Far more than a row of any screen shows: a title of any length is decoded in bounded time.
    constexpr qsizetype MaxTitleDecoded = 65536;
    m_lbTitle->setText(item ? myHtmlDecode(platform::text::cutAtCharacter(item->title().value_or(QString()),
                                                                          MaxTitleDecoded))
                            : QString());
    m_lbSource->setText(item ? item->description().value_or(QString()).toUpper() : QString());
    m_lbDate->setText(item ? item->pubDate().value_or(QString()) : QString());
}

void newsRenderer::paintEvent(QPaintEvent *)
{
    // Every row has the same card, selected or not (the row draws no selection background).
    static platform::ui::RowBackdrop backdrop;
    backdrop.paint(*this, [this](QPainter &p) {
        QPainterPath path;
        const QRectF card = cardRect(rect());
        path.addRoundedRect(card, 8, 8);
        p.fillPath(path, palette::Card);
        p.setPen(QPen(palette::withAlpha(palette::Text, 40), 1));
        p.drawPath(path);
        // The source's accent along the card's left edge.
        p.fillRect(QRectF(card.left(), card.top() + 8, 3, card.height() - 16), palette::Accent);
    });
}
