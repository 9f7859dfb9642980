// The seek slider: only the supporter's click, drag release or key reports a change; setValue
// from code never does; the data tip shows while the thumb is held.
#include "platform/ui/Slider.h"
#include "platform/ui/StyledText.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;

namespace {

// Puts a slider 360 pixels wide with a range of 0 to 600 in a shown window, so a pixel is worth a
// little under two units. Each reported change is appended to values, which tests compare with
// what they did.
class SliderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 120);
        slider = new Slider(&window);
        slider->setGeometry(20, 60, 360, 30);
        slider->setRange(0, 600);
        slider->setDataTipFunction([](int value) { return QStringLiteral("t=%1").arg(value); });
        window.show();
        changes =
            listen<SliderChangeEvent>(*slider, [this](const SliderChangeEvent &e) { values << e.value(); });
    }

    // Asks the style where it places the thumb for the current position, so that a press lands on
    // it whichever style the tests run under. The option must mirror the slider's range and
    // position, or the answer would belong to another thumb.
    [[nodiscard]] QPoint handleCentre() const
    {
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = Qt::Horizontal;
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        return slider->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
            .center();
    }

    QWidget window;
    Slider *slider = nullptr;
    QList<int> values;
    // Declared last and therefore destroyed first, which stops the listener before the list it
    // writes to and the window that owns the slider go away.
    Subscription changes;
};

TEST_F(SliderFixture, SetValueFromCodeReportsNothing)
{
    slider->setValue(30);
    slider->setValue(31);
    slider->setValue(0);
    EXPECT_TRUE(values.isEmpty());
}

TEST_F(SliderFixture, AClickOnTheTrackJumpsThereAndReportsOnce)
{
    // Three quarters of 360 is pixel 270, which maps to about 450 of 600. The tolerance of 30
    // units, some 18 pixels, leaves room for the width of the thumb in different styles.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, slider->height() / 2));
    ASSERT_EQ(values.size(), 1);
    EXPECT_NEAR(values.first(), 450, 30);
    EXPECT_EQ(values.first(), slider->value());
}

// Plays a whole drag by hand: press on the thumb, a run of moves, then the release. The value and
// the tip follow the moves, but the change is held back until the button goes up.
TEST_F(SliderFixture, ADragReportsOnceOnReleaseAndShowsTheTipMeanwhile)
{
    const QPoint from = handleCentre();
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    EXPECT_TRUE(slider->isTipShown());
    // Ten moves at offsets 0, 20 and so on to 180, half the slider's width. The value ends near
    // the middle of the range, and the check for more than 200 allows for the thumb's own width.
    for (int x = from.x(); x <= from.x() + 180; x += 20) {
        // A move names no button as its cause but must carry the left one as held, otherwise it
        // would not count as part of a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, from.y()), slider->mapToGlobal(QPointF(x, from.y())),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(slider, &move);
    }
    EXPECT_TRUE(values.isEmpty()) << "no seek while the thumb moves";
    EXPECT_GT(slider->value(), 200);
    EXPECT_EQ(slider->tipText(), QStringLiteral("t=%1").arg(slider->value()));
    // Released where the last move ended, so the value does not shift again and the single report
    // equals what the drag had reached.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(from.x() + 180, from.y()));
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values.first(), slider->value());
    EXPECT_FALSE(slider->isTipShown());
}

TEST_F(SliderFixture, KeysReportEachChangeAndTheWheelNone)
{
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_End);
    QTest::keyClick(slider, Qt::Key_End); // already there: no change, no report
    // Right steps from 0 to 1 and the first End goes to 600; the second End changes nothing and
    // adds no entry.
    EXPECT_EQ(values, (QList<int>{1, 600}));
    // One notch downwards. The slider stands at its maximum, so there is room for the value to
    // fall, and a reported wheel step would show up as a third entry.
    QWheelEvent wheel(QPointF(50, 10), slider->mapToGlobal(QPointF(50, 10)), {}, QPoint(0, -120),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &wheel);
    EXPECT_EQ(values.size(), 2);
}

TEST_F(SliderFixture, AnEmptyRangeTakesNoClick)
{
    // Minimum and maximum are equal, so a click in the middle has no other value to jump to.
    slider->setRange(0, 0);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, slider->height() / 2));
    EXPECT_TRUE(values.isEmpty());
}

// Feeds the widget a fragment with pictures, a style sheet and a link, and checks that the words
// and their styling survive while none of the resources is loaded.
TEST(StyledText, LoadsNoResourceAndFollowsNoLink)
{
    QTemporaryDir dir;
    // The picture and the style sheet really exist on disk, so a resource that is absent later was
    // refused and not merely missing.
    const QString picture = dir.filePath(QStringLiteral("p.png"));
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    const QString sheet = dir.filePath(QStringLiteral("s.css"));
    QFile css(sheet);
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.write("p { color: red; }");
    css.close();

    StyledText text;
    text.setHtmlFragment(
        QStringLiteral("<p>One <i>two</i> <a href=\"http://127.0.0.1:9/\">three</a></p>"
                       "<img src=\"file://%1\"><img src=\"%1\"><img src=\"http://127.0.0.1:9/x.png\">"
                       "<link rel=\"stylesheet\" type=\"text/css\" href=\"file://%2\">")
            .arg(picture, sheet));
    EXPECT_TRUE(text.toPlainText().startsWith(u"One two three"));
    EXPECT_GE(text.refusedResources(), 1) << "the style sheet";
    EXPECT_FALSE(
        text.document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture)).isValid());
    // The same picture is named in the fragment both as a file URL and as a bare path, so both
    // spellings are looked up.
    EXPECT_FALSE(text.document()->resource(QTextDocument::ImageResource, QUrl(picture)).isValid());
    EXPECT_TRUE(text.isReadOnly());
    EXPECT_FALSE(text.textInteractionFlags() & (Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard));
    // The fragment's markup is styled text, not shown as source; the images are left out, so that
    // drawing the text cannot read them either.
    EXPECT_FALSE(text.toPlainText().contains(u"<i>"));
    text.resize(300, 200);
    // Painting can make a text document fetch its images, so the widget is shown and grabbed
    // before the resources are checked once more.
    text.show();
    QApplication::processEvents();
    (void)text.grab();
    EXPECT_FALSE(text.document()->resource(QTextDocument::ImageResource, QUrl(picture)).isValid());
    EXPECT_FALSE(text.document()->toHtml().contains(u"<img"));
    // The document may write italics back as a tag or as a font style, so either form is accepted.
    EXPECT_TRUE(text.document()->toHtml().contains(u"<i>") || text.document()->toHtml().contains(u"italic"));
}

} // namespace
