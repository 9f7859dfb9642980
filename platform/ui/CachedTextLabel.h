#pragma once
// A plain label for large type in list rows. Text too large for Qt's glyph cache (64 device
// pixels and over: a 40-unit number at device pixel ratio 2) is filled outline by outline at
// every paint, which costs more than the rest of a scrolling frame; this label draws such a
// text once into a picture of device pixels, shared by every label with the same text, font,
// colours, size and ratio, and copies it from then on. Smaller text, and text that does not fit
// its room, is painted as a FittedLabel does.

#include "platform/ui/FittedLabel.h"

namespace platform::ui {

class CachedTextLabel : public FittedLabel {
    Q_OBJECT
public:
    using FittedLabel::FittedLabel;

    // Whether this label's text is drawn from a shared picture: its type is too large for the
    // glyph cache at the label's device pixel ratio, it fits its room whole, and the label has no
    // frame nor indent.
    [[nodiscard]] bool drawsFromPicture() const;
    // Pictures held for all labels, and the most that are held.
    [[nodiscard]] static int pictureCount();
    static constexpr int MaxPictures = 128;

protected:
    void paintEvent(QPaintEvent *e) override;
};

} // namespace platform::ui
