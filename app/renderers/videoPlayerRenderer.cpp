#include "renderers/videoPlayerRenderer.h"

#include "skins/Palette.h"
#include "valueObjects/Video.h"

#include "platform/ui/FittedLabel.h"
#include "platform/ui/UrlImage.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace platform;

videoPlayerRenderer::videoPlayerRenderer(ui::ImageCache *images, QWidget *parent) : ui::ItemRenderer(parent)
{
    // No background of its own, no selection or press highlight.
    setAutoDrawBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);

    m_myContentGroup = new QWidget(this);
    m_myContentGroup->setObjectName(QStringLiteral("myContentGroup"));
    auto *row = new QHBoxLayout(m_myContentGroup);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(14);

    // The border frames the thumbnail; the mask inside it rounds the picture's corners.
    m_theBorder = new QFrame(m_myContentGroup);
    m_theBorder->setObjectName(QStringLiteral("theBorder"));
    m_theBorder->setFixedSize(ThumbnailBox + QSize(6, 6));
    m_theBorder->setStyleSheet(palette::sheet(
        u"QFrame#theBorder { border: 1px solid @text/90; border-radius: 8px; background: @frame; }"));
    m_bmpMask = new QFrame(m_theBorder);
    m_bmpMask->setObjectName(QStringLiteral("bmpMask"));
    m_bmpMask->setGeometry(QRect(QPoint(3, 3), ThumbnailBox));
    m_theImage = new ui::UrlImage(images, m_bmpMask);
    m_theImage->setObjectName(QStringLiteral("theImage"));
    m_theImage->setGeometry(QRect(QPoint(0, 0), ThumbnailBox));
    m_theImage->setCornerRadius(5);

    m_lbTitle = new ui::FittedLabel(m_myContentGroup);
    m_lbTitle->setObjectName(QStringLiteral("lbTitle"));
    m_lbTitle->setWordWrap(true);
    m_lbTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont titleFont = font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    m_lbTitle->setFont(titleFont);
    m_lbTitle->setStyleSheet(palette::sheet(u"color: @text;"));
    // The row has no background, so the title keeps a shadow to stay readable over bright artwork.
    auto *shadow = new QGraphicsDropShadowEffect(m_lbTitle);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 220));
    m_lbTitle->setGraphicsEffect(shadow);

    row->addWidget(m_theBorder, 0, Qt::AlignVCenter);
    row->addWidget(m_lbTitle, 1);

    auto *whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(m_myContentGroup);
}

QSize videoPlayerRenderer::sizeHint() const
{
    // The 6 is the frame's extra height and the 16 the layout's top and bottom margins of 8, so
    // the row is 99 + 6 + 16 = 121 high. A change to either in the constructor must be repeated
    // here.
    return {360, ThumbnailBox.height() + 6 + 16};
}

QString videoPlayerRenderer::removeFirst(const QString &text, QStringView what)
{
    // The search is case-sensitive. Removing "#{" from "a#{b}" gives "ab}", and the closing brace
    // needs a call of its own.
    const qsizetype at = text.indexOf(what);
    if (at < 0)
        return text;
    QString out = text;
    out.remove(at, what.size());
    return out;
}

void videoPlayerRenderer::itemrenderer1_dataChangeHandler()
{
    const auto video = std::dynamic_pointer_cast<Video>(data().record());
    // An empty hand-over or another record type clears both widgets, so the previous video does
    // not linger.
    if (!video) {
        m_theImage->setSource(std::nullopt);
        m_lbTitle->clear();
        return;
    }
    // Each step is stored in the record, which announces it when the address changes; an
    // entry without an address has nothing to clean.
    if (const std::optional<QString> address = video->imageurl())
        video->imageurl(removeFirst(*address, u"#{"));
    // The address is read again because the first step has stored its result: "#{pic.jpg}" has
    // become "pic.jpg}" and now turns into "pic.jpg". An address with neither mark passes through
    // unchanged.
    if (const std::optional<QString> address = video->imageurl())
        video->imageurl(removeFirst(*address, u"}"));
    m_theImage->setSource(video->imageurl());
    m_lbTitle->setText(video->title().value_or(QString()));
}
