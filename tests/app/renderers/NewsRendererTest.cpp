/*
 * Checks two things about a news row: how its title text is cleaned of entity fragments, and that
 * selecting it leaves its picture unchanged. The first calls a static function on strings, while
 * the second builds a real list with one story and compares two grabbed images.
 */
#include "renderers/newsRenderer.h"
#include "valueObjects/Item.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/ui/List.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char16_t *title;
    const char16_t *shown;
};

class MyHtmlDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(MyHtmlDecode, CleansUpTheEntityFragmentsOfTitles)
{
    const auto c = GetParam();
    EXPECT_EQ(newsRenderer::myHtmlDecode(QString::fromUtf16(c.title)), QString::fromUtf16(c.shown))
        << QString::fromUtf16(c.title).toStdString();
}

// A bare "amp;" or "quot;" is decoded only where no letter or digit runs into it, so "camp;" and
// "Forty2quot;" stay, whereas "#39;" is decoded even after a letter. Double quotes come out as
// single ones, and "&lt;" is left alone.
INSTANTIATE_TEST_SUITE_P(
    newsRenderer, MyHtmlDecode,
    ::testing::Values(
        DecodeCase{u"Tom amp; Jerry", u"Tom & Jerry"}, DecodeCase{u"Tom &amp; Jerry", u"Tom & Jerry"},
        DecodeCase{u"Smith#39;s goal", u"Smith's goal"}, DecodeCase{u"Smith&#39;s goal", u"Smith's goal"},
        DecodeCase{u"&quot;Back&quot;", u"'Back'"}, DecodeCase{u"quot;Back quot;", u"'Back '"},
        DecodeCase{u"&amp;amp;", u"&&"}, DecodeCase{u"Summer camp; day two", u"Summer camp; day two"},
        DecodeCase{u"Forty2quot; no", u"Forty2quot; no"}, DecodeCase{u"amp;", u"&"},
        DecodeCase{u"&lt;b&gt;", u"&lt;b&gt;"}, DecodeCase{u"", u""},
        DecodeCase{u"No entities at all", u"No entities at all"}, DecodeCase{u"Tom&amp;Jerry", u"Tom&Jerry"},
        DecodeCase{u"x#39;", u"x'"}, DecodeCase{u"&amp", u"&amp"},
        DecodeCase{u"Éire amp; Alba", u"Éire & Alba"}));

// The row draws no selection or hover background: a selected row looks as it did before.
TEST(newsRenderer, SelectedRowLooksAsItDidUnselected)
{
    auto story = std::make_shared<Item>();
    story->title(QStringLiteral("Late winner"));
    story->description(QStringLiteral("Corvane FC"));
    platform::ui::List list;
    list.setItemRenderer<newsRenderer>();
    list.setRowHeight(newsRenderer::RowHeight);
    list.resize(360, 3 * newsRenderer::RowHeight);
    list.setDataProvider(std::make_shared<platform::collections::ArrayCollection>(
        QList<platform::Value>{platform::Value(platform::RecordPtr(story))}));
    list.show();
    QWidget *row = list.rendererAt(0);
    ASSERT_NE(row, nullptr);
    // Must be taken before the selection changes, as it is the reference for the comparison.
    const QImage plain = row->grab().toImage();
    list.setSelectedIndex(0);
    // Without a selection that really took hold, the two pictures would match trivially.
    ASSERT_EQ(list.selectedIndex(), 0);
    EXPECT_EQ(row->grab().toImage(), plain);
}

} // namespace
