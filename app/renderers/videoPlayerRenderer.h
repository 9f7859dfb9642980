#pragma once
// One row of the videos list: the thumbnail in a bordered frame and the title. Each showing
// cleans the "#{...}" wrapping from the record's thumbnail address and stores the result back.

#include "platform/ui/FittedLabel.h"
#include "platform/ui/ItemRenderer.h"

#include <QString>

class QFrame;
namespace platform::ui {
class ImageCache;
class UrlImage;
} // namespace platform::ui

class videoPlayerRenderer : public platform::ui::ItemRenderer {
    Q_OBJECT
public:
    static constexpr QSize ThumbnailBox{176, 99};

    explicit videoPlayerRenderer(platform::ui::ImageCache *images, QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;

    // The text without the first occurrence of `what`, if there is one.
    [[nodiscard]] static QString removeFirst(const QString &text, QStringView what);

    [[nodiscard]] QWidget *myContentGroup() const { return m_myContentGroup; }
    [[nodiscard]] platform::ui::UrlImage *theImage() const { return m_theImage; }
    [[nodiscard]] QFrame *theBorder() const { return m_theBorder; }
    [[nodiscard]] QFrame *bmpMask() const { return m_bmpMask; }
    [[nodiscard]] platform::ui::FittedLabel *lbTitle() const { return m_lbTitle; }

protected:
    void dataChange() override { itemrenderer1_dataChangeHandler(); }
    void itemrenderer1_dataChangeHandler();

private:
    QWidget *m_myContentGroup;
    QFrame *m_theBorder;
    QFrame *m_bmpMask;
    platform::ui::UrlImage *m_theImage;
    platform::ui::FittedLabel *m_lbTitle;
};
