// The style sheets name the app's colours; each name becomes the colour it stands for.
#include "skins/Palette.h"

#include <gtest/gtest.h>

namespace {

TEST(Palette, NamesInASheetBecomeTheirColours)
{
    struct Case {
        const char16_t *sheet;
        const char16_t *expected;
    };
    const Case cases[] = {
        {u"color: @text;", u"color: #ffffff;"},
        {u"color: @secondaryText; font-size: 11px;", u"color: #b8c4d0; font-size: 11px;"},
        {u"background: @card;", u"background: rgba(12, 24, 38, 215);"},
        {u"border: 1px solid @text/90;", u"border: 1px solid rgba(255, 255, 255, 90);"},
        {u"@accent/255", u"#f5b700"},
        {u"a { color: @teal; } b { color: @night; }", u"a { color: #087e8b; } b { color: #0c1826; }"},
        {u"no names here", u"no names here"},
        {u"", u""},
        // A typing error stays where it is, to be seen.
        {u"color: @txet;", u"color: @txet;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.sheet).toStdString());
        EXPECT_EQ(palette::sheet(QStringView(c.sheet)), QString::fromUtf16(c.expected));
    }
}

TEST(Palette, WithAlphaKeepsTheColour)
{
    EXPECT_EQ(palette::withAlpha(palette::Text, 40), QColor(255, 255, 255, 40));
    EXPECT_EQ(palette::withAlpha(palette::Card, 255), QColor(0x0c, 0x18, 0x26));
}

} // namespace
