#pragma once
// The club app's colours in one place: the style sheets name them, the painted rows use them.
//     label->setStyleSheet(palette::sheet(u"color: @text; font-size: 11px;"));
// A name may carry an alpha after a slash: "@text/90" is the text colour at alpha 90 of 255.

#include <QColor>
#include <QString>
#include <QStringView>

namespace palette {

// Titles, names and the buttons' labels, on the dark backdrops.
inline constexpr QColor Text{0xff, 0xff, 0xff};
// Dates, nationalities and the podcast's position: what reads after the title.
inline constexpr QColor SecondaryText{0xb8, 0xc4, 0xd0};
// The club's gold: a story's source, an episode's length, a player's position, the news stripe.
inline constexpr QColor Accent{0xf5, 0xb7, 0x00};
// The club's teal: a selected entry, a pressed button, the podcast stripe.
inline constexpr QColor Teal{0x08, 0x7e, 0x8b};
// The night blue of the drop-down's list and the call-out.
inline constexpr QColor Night{0x0c, 0x18, 0x26};
// The cards behind rows, the filter and the player's buttons: night blue over the artwork.
inline constexpr QColor Card{0x0c, 0x18, 0x26, 215};
// The frames of the squad's and the videos' rows, a little darker than the cards.
inline constexpr QColor Frame{0x08, 0x14, 0x22, 170};
// Under the artwork, where it does not reach the window's edges.
inline constexpr QColor Window{0x0b, 0x14, 0x20};

[[nodiscard]] inline QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// The style sheet with each "@name" or "@name/alpha" replaced by its colour.
[[nodiscard]] QString sheet(QStringView withNames);

} // namespace palette
